/*
 * Compiles a script by recursive descent over a token list into a flat list of typed, named byte
 * blobs. The parser's constructor reads and tokenizes the whole script; Run then takes statements
 * until the end token. Each statement consumes its own tokens, builds its bytes and passes them to
 * Add, which refuses duplicates and stores the rest. The handlers share the token position, which
 * only moves forward, and the result under construction. A fault leaves as an exception from where
 * it is found, so no partial result is returned.
 */
#include "RcScript.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ImageSource.h"
#include "RcLexer.h"
#include "VersionBlock.h"

namespace rc {

// Context goes in front of the message: empty for the script itself, the position of the naming
// statement for other files. The error_code overload makes a missing path count as "not a file"
// instead of raising filesystem_error.
std::string ReadFileText(const std::string& Path, const std::string& Context) {
  std::error_code Error;
  if (!std::filesystem::is_regular_file(Path, Error))
    throw ScriptError(Context + "cannot read \"" + Path + "\": not a file");
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream Text;
  Text << In.rdbuf();
  // Copying from an empty file sets the fail state on Text, not on In, so an empty file passes and
  // yields an empty string.
  if (!In && !In.eof()) throw ScriptError(Context + "cannot read \"" + Path + "\"");
  return Text.str();
}

namespace {

std::string Upper(std::string S) {
  // toupper is undefined for negative values, which bytes above 0x7F are where char is signed,
  // hence the cast.
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

// Keeps a reference to the options, so they must outlive the parser.
class Parser {
 public:
  Parser(const std::string& AScript, const CompileOptions& AOptions)
      : Script(AScript), Options(AOptions) {
    // The script comes first and keeps the path it was given; files found later are appended as
    // absolute paths.
    Result.Inputs.push_back(Script);
    std::string Source = ReadFileText(Script, "");
    Tokens = Tokenize(Source, Script, Options.Defines);
  }

  CompiledScript Run() {
    while (Peek().Kind != TokenKind::Eof) Statement();
    return Result;
  }

 private:
  const Token& Peek() const { return Tokens[Pos]; }
  // Never steps past Eof, so Peek stays in range even after a handler has consumed the end. The
  // returned reference stays valid while parsing goes on, because Tokens is not changed after
  // construction.
  const Token& Next() {
    const Token& T = Tokens[Pos];
    if (T.Kind != TokenKind::Eof) ++Pos;
    return T;
  }
  [[noreturn]] void Fail(const Token& At, const std::string& Message) const {
    throw ScriptError(Where(Script, At.Line) + Message);
  }
  static std::string Describe(const Token& T) {
    switch (T.Kind) {
      case TokenKind::Eof:
        return "the end of the script";
      case TokenKind::String:
        return "\"" + T.Text + "\"";
      default:
        return "'" + T.Text + "'";
    }
  }
  void Expect(TokenKind Kind, const char* What) {
    if (Peek().Kind != Kind)
      Fail(Peek(), std::string("expected ") + What + ", found " + Describe(Peek()));
    Next();
  }
  // Needs at least one string, then takes all that follow directly, so a statement cannot have two
  // separate strings side by side.
  std::string String() {
    if (Peek().Kind != TokenKind::String)
      Fail(Peek(), "expected a string, found " + Describe(Peek()));
    std::string Value;
    while (Peek().Kind == TokenKind::String) Value += Next().Text;
    return Value;
  }
  // The token is consumed before the range check, and the error still points at it. With Max
  // 0xFFFF, 65535 passes and 65536 is refused.
  uint32_t Number(uint32_t Max = 0xFFFFFFFFu) {
    if (Peek().Kind != TokenKind::Number)
      Fail(Peek(), "expected a number, found " + Describe(Peek()));
    const Token& T = Next();
    if (T.Value > Max) Fail(T, "number " + T.Text + " is too large here");
    return T.Value;
  }
  bool IsKeyword(const char* Word) const {
    return Peek().Kind == TokenKind::Name && Peek().Text == Word;
  }

  // An absolute path is tried alone. For a script named without a directory, parent_path is empty
  // and the first candidate is relative to the current directory. The first regular file wins and
  // is recorded as an input, once for each statement that names it.
  std::string FindFile(const Token& At, const std::string& Name) {
    namespace fs = std::filesystem;
    std::error_code Error;
    fs::path Given(Name);
    std::vector<fs::path> Candidates;
    if (Given.is_absolute()) {
      Candidates.push_back(Given);
    } else {
      Candidates.push_back(fs::path(Script).parent_path() / Given);
      for (const std::string& Dir : Options.IncludeDirs)
        Candidates.push_back(fs::path(Dir) / Given);
    }
    for (const fs::path& P : Candidates) {
      if (fs::is_regular_file(P, Error)) {
        // Normalizing is textual: "icons/../a.icon" becomes "a.icon" under the absolute directory,
        // and symbolic links are not resolved.
        std::string Found = fs::absolute(P, Error).lexically_normal().string();
        Result.Inputs.push_back(Found);
        return Found;
      }
    }
    Fail(At, "file \"" + Name + "\" not found beside the script or in the include directories");
  }

  // Compares after upper-casing, so names that differ only in case collide. The check spans the
  // whole script: an identifier used in two string tables is refused as well.
  void Add(const Token& At, const std::string& Type, const std::string& Name,
           std::vector<uint8_t> Data) {
    Resource R{Upper(Type), Upper(Name), std::move(Data)};
    for (const Resource& Old : Result.Resources) {
      if (Old.Type == R.Type && Old.Name == R.Name)
        Fail(At, "resource " + R.Type + " " + R.Name + " is defined twice");
    }
    Result.Resources.push_back(std::move(R));
  }

  static std::vector<uint8_t> Bytes(const std::string& S) { return {S.begin(), S.end()}; }

  // STRINGTABLE is tested first because it has no name before it. VERSIONINFO and ICON come next
  // as they fix their own stored type; what is left keeps the type as written, and the token after
  // it selects images, text or a file.
  void Statement() {
    const Token& First = Next();
    if (First.Kind == TokenKind::Name && First.Text == "STRINGTABLE") return StringTable();
    if (First.Kind != TokenKind::Name && First.Kind != TokenKind::Number)
      Fail(First, "expected a resource name, found " + Describe(First));
    const std::string Name = First.Text;
    const Token& TypeToken = Next();
    if (TypeToken.Kind != TokenKind::Name)
      Fail(TypeToken,
           "expected a resource type after " + Describe(First) + ", found " + Describe(TypeToken));
    const std::string Type = Upper(TypeToken.Text);
    if (Type == "VERSIONINFO") return VersionInfo(First);
    if (Type == "ICON") return Add(First, "GROUP_ICON", Name, ImageSet());
    if (IsKeyword("IMAGES")) {
      Next();
      return Add(First, Type, Name, ImageSet());
    }
    // "a" "b" become the six bytes a CR LF b CR LF. BEGIN followed directly by END gives a
    // resource of zero bytes.
    if (Peek().Kind == TokenKind::Begin) {
      Next();
      std::string Text;
      // Here each string is a line of its own, not joined to the next.
      while (Peek().Kind == TokenKind::String) Text += Next().Text + "\r\n";
      Expect(TokenKind::End, "a string or END");
      return Add(First, Type, Name, Bytes(Text));
    }
    // Taken before String() moves on, so a missing or unreadable file is reported at the line that
    // names it.
    const Token& FileToken = Peek();
    std::string Path = FindFile(FileToken, String());
    Add(First, Type, Name, Bytes(ReadFileText(Path, Where(Script, FileToken.Line))));
  }

  // Expects the file name as the current token. ICON and IMAGES both come through here, so one
  // source gives the same encoding under either type.
  std::vector<uint8_t> ImageSet() {
    const Token& FileToken = Peek();
    std::string Path = FindFile(FileToken, String());
    std::vector<Image> Images =
        RenderImageSource(ReadFileText(Path, Where(Script, FileToken.Line)), Path);
    return EncodeImageSet(Images);
  }

  void StringTable() {
    Expect(TokenKind::Begin, "BEGIN");
    while (Peek().Kind == TokenKind::Number) {
      const Token& Id = Peek();
      uint32_t Ident = Number(0xFFFF);
      // The comma is optional: 65520, "text" and 65520 "text" mean the same.
      if (Peek().Kind == TokenKind::Comma) Next();
      // The name is rebuilt from the value, so 0xFFF0 is stored as "65520" and collides with an
      // entry written that way. The text is stored without a terminator.
      Add(Id, "STRING", std::to_string(Ident), Bytes(String()));
    }
    Expect(TokenKind::End, "an identifier or END");
  }

  // Exactly four parts are required: 1,0,5 fails at the missing third comma.
  void Version(uint16_t (&Parts)[4]) {
    for (int I = 0; I < 4; ++I) {
      if (I > 0) Expect(TokenKind::Comma, "','");
      Parts[I] = static_cast<uint16_t>(Number(0xFFFF));
    }
  }

  void VersionInfo(const Token& At) {
    // Clauses left out keep the defaults of the struct. They may come in any order, a repeated one
    // overrides the earlier, and BEGIN ends the loop because it is not a Name token.
    FixedVersionInfo Fixed;
    while (Peek().Kind == TokenKind::Name) {
      const Token& Key = Next();
      if (Key.Text == "FILEVERSION") {
        Version(Fixed.FileVersion);
      } else if (Key.Text == "PRODUCTVERSION") {
        Version(Fixed.ProductVersion);
      } else if (Key.Text == "FILEFLAGSMASK") {
        Fixed.FileFlagsMask = Number();
      } else if (Key.Text == "FILEFLAGS") {
        Fixed.FileFlags = Number();
      } else if (Key.Text == "FILEOS") {
        Fixed.FileOS = Number();
      } else if (Key.Text == "FILETYPE") {
        Fixed.FileType = Number();
      } else if (Key.Text == "FILESUBTYPE") {
        Fixed.FileSubtype = Number();
      } else {
        Fail(Key, "unknown version statement '" + Key.Text + "'");
      }
    }
    std::vector<VersionNode> Children = Blocks();
    // The encoder knows nothing of script lines, so its length error is raised again with the
    // position of the statement.
    try {
      Add(At, "VERSION", At.Text, EncodeVersionResource(Fixed, Children));
    } catch (const std::length_error& E) {
      Fail(At, E.what());
    }
  }

  // BEGIN (BLOCK "key" BEGIN ... END | VALUE "key", value, ...)* END
  std::vector<VersionNode> Blocks() {
    Expect(TokenKind::Begin, "BEGIN");
    std::vector<VersionNode> Nodes;
    while (Peek().Kind == TokenKind::Name) {
      const Token& Key = Next();
      VersionNode Node;
      if (Key.Text == "BLOCK") {
        Node.Key = String();
        Node.HasValue = false;
        // The nested call consumes the block's own BEGIN and END, leaving this loop at the next
        // sibling.
        Node.Children = Blocks();
        Nodes.push_back(std::move(Node));
        continue;
      }
      if (Key.Text != "VALUE") Fail(Key, "expected BLOCK, VALUE or END, found '" + Key.Text + "'");
      Node.Key = String();
      Expect(TokenKind::Comma, "',' after the value's name");
      // The first token after the comma decides the form: strings join into one text value,
      // numbers form a list of 16-bit words.
      if (Peek().Kind == TokenKind::String) {
        Node.IsText = true;
        Node.Text = String();
      } else {
        for (bool More = true; More;) {
          uint32_t V = Number(0xFFFF);
          // Low byte first: 0x409, 1252 is stored as 09 04 E4 04.
          Node.Binary.push_back(static_cast<uint8_t>(V));
          Node.Binary.push_back(static_cast<uint8_t>(V >> 8));
          More = Peek().Kind == TokenKind::Comma;
          if (More) Next();
        }
      }
      Nodes.push_back(std::move(Node));
    }
    Expect(TokenKind::End, "BLOCK, VALUE or END");
    return Nodes;
  }

  std::string Script;
  const CompileOptions& Options;
  std::vector<Token> Tokens;
  size_t Pos = 0;
  CompiledScript Result;
};

}  // namespace

CompiledScript CompileScript(const std::string& ScriptPath, const CompileOptions& Options) {
  return Parser(ScriptPath, Options).Run();
}

}  // namespace rc
