// The library's own version: major, minor and revision, as the page footer
// ("Versão 5.4.0") and every PDF417 symbol carry it. The build gives it from
// the project's version (OQ_VERSION_MAJOR, _MINOR, _REVISION).
#pragma once

namespace oq::printing {

struct LibraryVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;
};

inline constexpr LibraryVersion kLibraryVersion{OQ_VERSION_MAJOR, OQ_VERSION_MINOR, OQ_VERSION_REVISION};

}  // namespace oq::printing
