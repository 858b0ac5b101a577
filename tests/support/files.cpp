/*
 * Whole-file reads and writes, an existence check and sorted folder listings, all over
 * std::filesystem, with each path taken as UTF-8 through u8path.
 */
#include "tests/support/files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(fs::u8path(path), std::ios::binary);
    // A stream that failed to open reads as end of input at once, so an unreadable file gives an
    // empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(fs::u8path(path), std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot create " + path);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked again after close, because a failure to flush the buffered bytes shows only then.
    if (!out) throw std::runtime_error("cannot write " + path);
}

bool PathExists(const std::string& path) {
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link counts; an error leaves a not-found
    // status, which gives false.
    return fs::exists(fs::symlink_status(fs::u8path(path), ignored));
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::u8path(folder))) {
        names.push_back(entry.path().filename().u8string());
    }
    // directory_iterator throws when the folder cannot be opened; the names then sort by byte
    // value.
    std::sort(names.begin(), names.end());
    return names;
}
