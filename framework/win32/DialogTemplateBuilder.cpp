// Dialog templates in memory, from the res/ tables: the same bytes a resource
// compiler writes for a DIALOG (classic) or DIALOGEX (extended) statement.
#include "Win32Backend.h"

namespace numbrado::win32 {
namespace {

class TemplateWriter {
 public:
  void Word(unsigned value) { words_.push_back(static_cast<WORD>(value)); }
  void DWord(std::uint32_t value) {
    Word(value & 0xFFFFu);
    Word(value >> 16);
  }
  void Short(int value) { Word(static_cast<unsigned>(static_cast<std::uint16_t>(static_cast<std::int16_t>(value)))); }
  // A NUL-terminated UTF-16 string; the tables' texts are ANSI.
  void Text(const char* text) {
    if (text && *text) {
      const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
      std::wstring wide(static_cast<std::size_t>(n), L'\0');
      MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
      for (int i = 0; i + 1 < n; ++i) Word(static_cast<WORD>(wide[static_cast<std::size_t>(i)]));
    }
    Word(0);
  }
  void Ordinal(unsigned value) {
    Word(0xFFFF);
    Word(value);
  }
  // Every item starts on a DWORD boundary.
  void AlignDWord() {
    if (words_.size() % 2 != 0) Word(0);
  }
  std::vector<WORD> Take() { return std::move(words_); }

 private:
  std::vector<WORD> words_;
};

void WriteControlText(TemplateWriter& out, const res::ControlTemplate& control) {
  if (control.kind == res::ControlKind::Icon)
    out.Ordinal(static_cast<unsigned>(control.iconId));  // the icon resource it shows
  else
    out.Text(control.text);
}

}  // namespace

std::vector<WORD> BuildDialogTemplate(const res::DialogTemplate& tmpl) {
  TemplateWriter out;
  const auto count = static_cast<unsigned>(tmpl.controls.size());
  const bool hasFont = (tmpl.style & res::style::kDsSetFont) != 0;

  if (tmpl.extended) {
    out.Word(1);       // dlgVer
    out.Word(0xFFFF);  // signature
    out.DWord(0);      // helpID
    out.DWord(tmpl.exStyle);
    out.DWord(tmpl.style);
  } else {
    out.DWord(tmpl.style);
    out.DWord(tmpl.exStyle);
  }
  out.Word(count);
  out.Short(tmpl.x);
  out.Short(tmpl.y);
  out.Short(tmpl.cx);
  out.Short(tmpl.cy);
  out.Word(0);  // no menu
  out.Word(0);  // the system's dialog class
  out.Text(tmpl.caption);
  if (hasFont) {
    out.Word(static_cast<unsigned>(tmpl.pointSize));
    if (tmpl.extended) {
      out.Word(0);                     // weight
      out.Word(DEFAULT_CHARSET << 8);  // italic 0, then the character set
    }
    out.Text(tmpl.fontFace);
  }

  for (const res::ControlTemplate& control : tmpl.controls) {
    out.AlignDWord();
    if (tmpl.extended) {
      out.DWord(0);  // helpID
      out.DWord(0);  // exStyle
      out.DWord(control.Style());
    } else {
      out.DWord(control.Style());
      out.DWord(0);
    }
    out.Short(control.x);
    out.Short(control.y);
    out.Short(control.cx);
    out.Short(control.cy);
    if (tmpl.extended)
      out.DWord(static_cast<std::uint32_t>(control.id));
    else
      out.Word(static_cast<unsigned>(static_cast<std::uint16_t>(control.id)));
    out.Ordinal(res::ClassAtom(control.kind));
    WriteControlText(out, control);
    out.Word(0);  // no creation data
  }
  return out.Take();
}

}  // namespace numbrado::win32
