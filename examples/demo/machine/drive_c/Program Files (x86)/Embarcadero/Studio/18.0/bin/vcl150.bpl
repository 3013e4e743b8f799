[Package]
Name=vcl
Description=Embarcadero Visual Component Library
RunOnly=1
IDE=1
Requires=rtl150.bpl
