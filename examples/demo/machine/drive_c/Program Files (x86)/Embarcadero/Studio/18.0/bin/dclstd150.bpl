[Package]
Name=dclstd
Description=Embarcadero Standard Components
RunOnly=0
IDE=1
Requires=rtl150.bpl,vcl150.bpl,designide150.bpl
