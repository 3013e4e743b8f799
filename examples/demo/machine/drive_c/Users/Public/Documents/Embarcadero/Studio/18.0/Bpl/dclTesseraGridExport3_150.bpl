[Package]
Name=dclTesseraGridExport3
Description=Tessera Grid 3 Export Wizards
RunOnly=0
IDE=0
Requires=rtl150.bpl,vcl150.bpl,designide150.bpl,TesseraGrid3R150.bpl,dclTesseraGrid3_150.bpl
