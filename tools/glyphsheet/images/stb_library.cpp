// The one translation unit that holds stb's implementation. Its headers come
// from the system include path (-isystem), so their code is outside our warnings.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "images/stb_library.h"
