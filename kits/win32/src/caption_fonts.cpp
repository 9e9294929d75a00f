#include "caption_fonts.hpp"

namespace qv::win32 {

namespace {
constexpr int kPointsPerInch = 72;
constexpr int kDefaultDpi = 96;
constexpr int kDefaultPoints = 9;
}  // namespace

CaptionFonts::~CaptionFonts() {
  for (const auto& [entry, font] : fonts_) ::DeleteObject(font);
}

bool CaptionFonts::create(std::size_t entry, const kit::FontRequest& request) {
  // Sizes are in points, as the Windows font dialogs give them: the height follows the screen's dpi.
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : kDefaultDpi;
  if (screen) ::ReleaseDC(nullptr, screen);
  const int height = -::MulDiv(request.size.value_or(kDefaultPoints), dpi, kPointsPerInch);
  HFONT font = ::CreateFontA(height, 0, 0, 0, request.bold ? FW_BOLD : FW_NORMAL, request.italic, request.underline,
                             request.strike_out, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, request.name.c_str());
  if (!font) return false;
  erase(entry);
  fonts_.emplace(entry, font);
  return true;
}

HFONT CaptionFonts::font(std::size_t entry) const {
  if (auto it = fonts_.find(entry); it != fonts_.end()) return it->second;
  return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

void CaptionFonts::erase(std::size_t entry) {
  if (auto it = fonts_.find(entry); it != fonts_.end()) {
    ::DeleteObject(it->second);
    fonts_.erase(it);
  }
}

}  // namespace qv::win32
