#pragma once
// The runtime's exception classes. The IDE shows an error as its class name and
// message, so every class reports its own name through ClassName().
#include <exception>
#include <string>

using String = std::string;

class Exception : public std::exception {
 public:
  explicit Exception(String AMessage);
  ~Exception() override;
  const String& GetMessage() const { return FMessage; }
  void SetMessage(const String& AMessage) { FMessage = AMessage; }
  const char* what() const noexcept override { return FMessage.c_str(); }
  virtual String ClassName() const;

 private:
  String FMessage;
};

// Each class gets an out-of-line destructor in the runtime library, so that its
// type information exists once and a catch in the add-in matches a throw in the IDE.
// A class name and a base cannot take parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define VELMORAN_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {                   \
   public:                                     \
    using Base::Base;                          \
    ~Name() override;                          \
    String ClassName() const override;         \
  };
// NOLINTEND(bugprone-macro-parentheses)

VELMORAN_DECLARE_EXCEPTION(EConvertError, Exception)
VELMORAN_DECLARE_EXCEPTION(EArgumentException, Exception)
VELMORAN_DECLARE_EXCEPTION(EOSError, Exception)
VELMORAN_DECLARE_EXCEPTION(EStreamError, Exception)
VELMORAN_DECLARE_EXCEPTION(EFileStreamError, EStreamError)
VELMORAN_DECLARE_EXCEPTION(EFOpenError, EFileStreamError)
VELMORAN_DECLARE_EXCEPTION(EFCreateError, EFileStreamError)
VELMORAN_DECLARE_EXCEPTION(EInOutError, Exception)
VELMORAN_DECLARE_EXCEPTION(EEncodingError, Exception)
VELMORAN_DECLARE_EXCEPTION(EStringListError, Exception)
VELMORAN_DECLARE_EXCEPTION(EListError, Exception)
VELMORAN_DECLARE_EXCEPTION(EIntfCastError, Exception)
VELMORAN_DECLARE_EXCEPTION(EInvalidCast, Exception)
VELMORAN_DECLARE_EXCEPTION(EMaskException, Exception)
VELMORAN_DECLARE_EXCEPTION(ERegistryException, Exception)
VELMORAN_DECLARE_EXCEPTION(EPackageError, Exception)
VELMORAN_DECLARE_EXCEPTION(EResNotFound, Exception)
VELMORAN_DECLARE_EXCEPTION(EParserError, Exception)
