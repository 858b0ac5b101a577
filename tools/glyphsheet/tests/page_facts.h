// Code pages' well-known codes, written from the pages' published charts and
// not taken from the generated tables: for the code page tests and for the
// placement tests that put a font through a page.
#ifndef GLYPHSHEET_TESTS_PAGE_FACTS_H
#define GLYPHSHEET_TESTS_PAGE_FACTS_H

#include <stddef.h>
#include <stdint.h>

namespace glyphsheet_test {

struct PageFact {
    const char* page;
    int code;
    int32_t character;  // NoCharacter: the page leaves the code empty
};
extern const PageFact PageFacts[];
extern const size_t PageFactCount;

}  // namespace glyphsheet_test

#endif
