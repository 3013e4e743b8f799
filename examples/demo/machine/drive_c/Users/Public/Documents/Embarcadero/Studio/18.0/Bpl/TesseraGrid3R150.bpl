[Package]
Name=TesseraGrid3R
Description=Tessera Grid 3 Runtime
RunOnly=1
IDE=0
Requires=rtl150.bpl,vcl150.bpl
