[Package]
Name=TesseraGrid4R
Description=Tessera Grid 4 Runtime
RunOnly=1
IDE=0
Requires=rtl150.bpl,vcl150.bpl
