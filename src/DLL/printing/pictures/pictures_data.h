// The pictures of the printed guide page as the bytes of PNG files, in the
// order of the print form's picture boxes (pictures_data.cpp, made by
// tools/mkpictures).
#pragma once

namespace oq::printing::pictures {

struct Entry {
    const char* name;  // the picture box's name
    const unsigned char* png;
    unsigned long size;
};

extern const Entry kEntries[];
extern const unsigned long kCount;

}  // namespace oq::printing::pictures
