object FormPackageVelmoran: TFormPackageVelmoran
  Left = 0
  Top = 0
  ClientHeight = 462
  ClientWidth = 538
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  OldCreateOrder = False
  Position = poScreenCenter
  OnCreate = FormCreate
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  object pnlTop: TPanel
    Left = 0
    Top = 0
    Width = 538
    Height = 41
    Align = alTop
    BevelEdges = [beLeft, beTop, beRight]
    BevelKind = bkTile
    BevelOuter = bvNone
    ShowCaption = False
    TabOrder = 0
    object lblDefaultPath: TLabel
      Left = 3
      Top = 13
      Width = 64
      Height = 13
      Caption = 'Default path:'
    end
    object edtDefaultPath: TEdit
      Left = 73
      Top = 10
      Width = 458
      Height = 21
      TabOrder = 0
      TextHint = '$(PROJECTDIR)'
    end
  end
  object pnlBottom: TPanel
    Left = 0
    Top = 421
    Width = 538
    Height = 41
    Align = alBottom
    BevelKind = bkTile
    BevelOuter = bvNone
    ShowCaption = False
    TabOrder = 1
    object btnCancel: TButton
      Left = 429
      Top = 4
      Width = 102
      Height = 28
      Cancel = True
      Caption = 'Cancel'
      DisabledImageIndex = 5
      HotImageIndex = 4
      ImageIndex = 3
      ImageMargins.Left = 4
      Images = btnImages
      ModalResult = 2
      TabOrder = 0
    end
    object btnOK: TButton
      Left = 325
      Top = 4
      Width = 98
      Height = 28
      Caption = 'OK'
      Default = True
      DisabledImageIndex = 2
      HotImageIndex = 1
      ImageIndex = 0
      ImageMargins.Left = 4
      Images = btnImages
      ModalResult = 1
      TabOrder = 1
    end
  end
  object pnlRequired: TPanel
    Left = 0
    Top = 41
    Width = 538
    Height = 177
    Align = alTop
    BevelEdges = [beLeft, beTop, beRight]
    BevelKind = bkTile
    BevelOuter = bvNone
    ShowCaption = False
    TabOrder = 2
    object lblRequired: TLabel
      AlignWithMargins = True
      Left = 3
      Top = 3
      Width = 528
      Height = 13
      Align = alTop
      Caption = 'Required'
    end
    object memRequired: TMemo
      AlignWithMargins = True
      Left = 3
      Top = 22
      Width = 528
      Height = 150
      Align = alClient
      TabOrder = 0
    end
  end
  object pnlForbidden: TPanel
    Left = 0
    Top = 218
    Width = 538
    Height = 203
    Align = alClient
    BevelEdges = [beLeft, beTop, beRight]
    BevelKind = bkTile
    BevelOuter = bvNone
    ShowCaption = False
    TabOrder = 3
    object lblForbidden: TLabel
      AlignWithMargins = True
      Left = 3
      Top = 3
      Width = 528
      Height = 13
      Align = alTop
      Caption = 'Forbidden'
    end
    object memForbidden: TMemo
      AlignWithMargins = True
      Left = 3
      Top = 22
      Width = 528
      Height = 176
      Align = alClient
      TabOrder = 0
    end
  end
  object btnImages: TImageList
    ColorDepth = cd32Bit
    Left = 24
    Top = 272
  end
end
