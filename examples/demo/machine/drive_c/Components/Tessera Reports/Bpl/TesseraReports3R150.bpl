[Package]
Name=TesseraReports3R
Description=Tessera Reports 3 Runtime
RunOnly=1
IDE=0
Requires=rtl150.bpl,vcl150.bpl,TesseraGrid3R150.bpl
