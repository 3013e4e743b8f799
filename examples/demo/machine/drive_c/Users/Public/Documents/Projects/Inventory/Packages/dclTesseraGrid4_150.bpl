[Package]
Name=dclTesseraGrid4
Description=Tessera Grid 4 Components
RunOnly=0
IDE=0
Requires=rtl150.bpl,vcl150.bpl,designide150.bpl,TesseraGrid4R150.bpl
