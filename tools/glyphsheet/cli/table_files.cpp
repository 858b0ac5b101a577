/*
 * Works out which file to read for a font source path and gathers the text of the headers that
 * file includes. FindTableFiles turns a library folder into its src/NAME.c through LibraryTable,
 * which reads library.properties with PropertyValue. A header that only declares the table is
 * swapped for the .c beside it, and each quoted include is then read from the table's folder and
 * appended to included. A table or include that cannot be read is not reported here, so the later
 * read of the table can give its own reason.
 */
#include "cli/table_files.h"

#include <ctype.h>

#include <vector>

#include "files/file_io.h"
#include "files/output_folder.h"
#include "fonts/include_decode.h"

namespace glyphsheet {

namespace {

const char PropertiesName[] = "library.properties";

// Only text's side is lowered, so ending must be given in lower case: "FONT.H" matches ".h", but
// nothing matches ".H".
bool EndsWithNoCase(const std::string& text, const std::string& ending) {
    if (text.size() < ending.size()) return false;
    for (size_t i = 0; i < ending.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[text.size() - ending.size() + i]);
        if (tolower(c) != ending[i]) return false;
    }
    return true;
}

// The folder part of a path, with its separator; empty for a bare name.
std::string FolderOf(const std::string& path) {
    // Both separators count: "fonts\\a.c" gives "fonts\\", and "a.c" gives an empty string.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The value of "key=" in library.properties, blanks round it taken off.
std::string PropertyValue(const std::string& properties, const std::string& key) {
    for (size_t at = 0; at < properties.size();) {
        size_t end = properties.find('\n', at);
        if (end == std::string::npos) end = properties.size();
        std::string line = properties.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Comparing key.size()+1 characters with "key=" keeps "includesX=..." from matching key
        // "includes"; the first matching line wins.
        if (line.compare(0, key.size() + 1, key + "=") == 0) {
            std::string value = line.substr(key.size() + 1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
            while (!value.empty() && (value[0] == ' ' || value[0] == '\t')) value.erase(0, 1);
            return value;
        }
        // For the last line end equals size, so at becomes size+1 and the loop stops.
        at = end + 1;
    }
    return std::string();
}

// A library folder's table: src/NAME.c, NAME its first included header's
// (library.properties "includes=NAME.h", as export writes it) or its name.
bool LibraryTable(const std::string& folder, std::string& table, std::string& error) {
    std::string properties;
    // The read's own error is replaced by one saying what a library folder must hold.
    if (!ReadWholeFile(folder + "/" + PropertiesName, properties, error)) {
        error = folder + ": a folder with no " + PropertiesName + "; glyphsheet reads a folder that is an Arduino "
                "library (library.properties and src/NAME.c)";
        return false;
    }
    std::string stem = PropertyValue(properties, "includes");
    // Only the first entry of a comma list counts: "Foo.h,Bar.h" gives "Foo.h".
    stem = stem.substr(0, stem.find(','));
    // "Foo.h" leaves stem "Foo"; without a .h ending, name= is used instead, so name=Foo gives
    // src/Foo.c.
    if (EndsWithNoCase(stem, ".h")) {
        stem.resize(stem.size() - 2);
    } else {
        stem = PropertyValue(properties, "name");
    }
    table = folder + "/src/" + stem + ".c";
    // The table must be of kind Other, which rules out a folder or an absent name, and an empty
    // stem fails too.
    if (stem.empty() || KindOfPath(table) != PathKind::Other) {
        error = folder + ": an Arduino library without its table " + (stem.empty() ? "src/NAME.c" : "src/" + stem + ".c");
        return false;
    }
    return true;
}

}  // namespace

bool FindTableFiles(const std::string& path, std::string& table, std::string& included, std::string& error) {
    table = path;
    included.clear();
    // Only a folder goes through LibraryTable, and a folder that is no library is the one failure
    // this function returns.
    if (KindOfPath(path) == PathKind::Folder && !LibraryTable(path, table, error)) return false;
    // Any other ending, such as .bdf or an image, is the table itself, with no includes.
    if (!EndsWithNoCase(table, ".h") && !EndsWithNoCase(table, ".c")) return true;
    std::string text;
    if (!ReadWholeFile(table, text, error)) return true;  // the read proper says why
    if (EndsWithNoCase(table, ".h") && DeclaresTableOnly(text)) {
        // The header of a table defined in the .c beside it.
        const std::string definition = table.substr(0, table.size() - 1) + (table.back() == 'H' ? "C" : "c");
        std::string defined, ignored;
        // If the .c beside it cannot be read, the header stays the table; ignored takes that
        // read's error so error is untouched.
        if (!ReadWholeFile(definition, defined, ignored)) return true;
        table = definition;
        text = defined;
    }
    for (const std::string& name : QuotedIncludes(text)) {
        std::string header;
        // Names holding ".." are skipped, and each include is looked for in the table's folder,
        // not the working folder; an unreadable one is left out.
        if (name.find("..") == std::string::npos && ReadWholeFile(FolderOf(table) + name, header, error)) {
            // The line feed keeps one header's last line from joining the next header's first.
            included += header + "\n";
        }
    }
    // A failed include read may have set error; clearing it keeps a success free of a message.
    error.clear();
    return true;
}

}  // namespace glyphsheet
