[Package]
Name=rtl
Description=Embarcadero Runtime Library
RunOnly=1
IDE=1
Requires=
