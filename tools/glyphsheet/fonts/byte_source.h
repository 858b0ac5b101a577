// Bytes that arrive in pieces, as a file does when it is read as it goes: a
// reader that needs only part of a big font never holds all of it at once.
#ifndef GLYPHSHEET_FONTS_BYTE_SOURCE_H
#define GLYPHSHEET_FONTS_BYTE_SOURCE_H

#include <stddef.h>

#include <string>

namespace glyphsheet {

struct ByteSource {
    // Puts up to capacity bytes into `into` and says in `got` how many; 0 only
    // at the end. False when the bytes cannot be had; error then says why.
    bool (*Read)(void* context, char* into, size_t capacity, size_t& got, std::string& error);
    void* Context;
};

// Reads until `into` is full or the source ends; `got` says how far it came.
inline bool ReadFully(ByteSource& source, char* into, size_t capacity, size_t& got, std::string& error) {
    got = 0;
    while (got < capacity) {
        size_t piece = 0;
        if (!source.Read(source.Context, into + got, capacity - got, piece, error)) return false;
        if (piece == 0) break;
        got += piece;
    }
    return true;
}

}  // namespace glyphsheet

#endif
