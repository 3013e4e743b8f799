[Package]
Name=dcldb
Description=Embarcadero Database Components
RunOnly=0
IDE=1
Requires=rtl150.bpl,vcl150.bpl,designide150.bpl
