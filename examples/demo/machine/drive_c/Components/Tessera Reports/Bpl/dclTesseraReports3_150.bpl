[Package]
Name=dclTesseraReports3
Description=Tessera Reports 3 Designers
RunOnly=0
IDE=0
Requires=rtl150.bpl,vcl150.bpl,designide150.bpl,TesseraReports3R150.bpl
