/*
 * Gives the exception classes their out-of-line destructors and ClassName bodies, the base by hand
 * and the derived ones through a macro.
 */
#include "System.SysUtils.Exceptions.h"

#include <utility>

Exception::Exception(String AMessage) : FMessage(std::move(AMessage)) {}
Exception::~Exception() = default;
String Exception::ClassName() const { return "Exception"; }

// The # operator turns the argument into text, so EOSError yields "EOSError".
#define VELMORAN_DEFINE_EXCEPTION(Name) \
  Name::~Name() = default;              \
  String Name::ClassName() const { return #Name; }

// A class declared with the header's macro needs its line here, or its destructor and ClassName
// have no definition to link.
VELMORAN_DEFINE_EXCEPTION(EConvertError)
VELMORAN_DEFINE_EXCEPTION(EArgumentException)
VELMORAN_DEFINE_EXCEPTION(EOSError)
VELMORAN_DEFINE_EXCEPTION(EStreamError)
VELMORAN_DEFINE_EXCEPTION(EFileStreamError)
VELMORAN_DEFINE_EXCEPTION(EFOpenError)
VELMORAN_DEFINE_EXCEPTION(EFCreateError)
VELMORAN_DEFINE_EXCEPTION(EInOutError)
VELMORAN_DEFINE_EXCEPTION(EEncodingError)
VELMORAN_DEFINE_EXCEPTION(EStringListError)
VELMORAN_DEFINE_EXCEPTION(EListError)
VELMORAN_DEFINE_EXCEPTION(EIntfCastError)
VELMORAN_DEFINE_EXCEPTION(EInvalidCast)
VELMORAN_DEFINE_EXCEPTION(EMaskException)
VELMORAN_DEFINE_EXCEPTION(ERegistryException)
VELMORAN_DEFINE_EXCEPTION(EPackageError)
VELMORAN_DEFINE_EXCEPTION(EResNotFound)
VELMORAN_DEFINE_EXCEPTION(EParserError)
