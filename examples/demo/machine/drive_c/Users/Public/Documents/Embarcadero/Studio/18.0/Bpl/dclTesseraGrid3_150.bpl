[Package]
Name=dclTesseraGrid3
Description=Tessera Grid 3 Components
RunOnly=0
IDE=0
Requires=rtl150.bpl,vcl150.bpl,designide150.bpl,TesseraGrid3R150.bpl
