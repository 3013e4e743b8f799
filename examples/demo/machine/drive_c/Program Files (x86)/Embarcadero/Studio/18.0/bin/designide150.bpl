[Package]
Name=designide
Description=Embarcadero IDE Design Interface
RunOnly=1
IDE=1
Requires=rtl150.bpl,vcl150.bpl
