#pragma once
// The desktop's way to open an address: SDL hands it to the system's default
// handler (the browser), without a shell.
#include "platform/UrlOpener.h"

namespace platform {

class SdlUrlOpener : public UrlOpener {
 public:
  bool Open(const std::string& url) override;
};

}  // namespace platform
