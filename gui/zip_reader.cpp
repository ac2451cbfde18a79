/*
 * Wraps a libarchive read handle limited to ZIP. The constructor opens the file and drops the
 * handle on any failure; Walk then streams headers in order, asks the visitor for each regular
 * file how many bytes to read, and hands what arrived to the taker.
 */
#include "gui/zip_reader.h"

#include <archive.h>
#include <archive_entry.h>

namespace rastrel {

void FreeArchive(struct archive* handle) { archive_read_free(handle); }

ZipReader::ZipReader(const std::string& path) : handle_(archive_read_new()) {
  if (!handle_) return;
  archive_read_support_format_zip(handle_.get());
  // 64 KiB is the read block size; freeing the handle on failure makes opened() false and Walk
  // return false.
  if (archive_read_open_filename(handle_.get(), path.c_str(), 64 * 1024) != ARCHIVE_OK) handle_.reset();
}

bool ZipReader::Walk(const Visit& visit, const Take& take) {
  if (!handle_) return false;
  struct archive_entry* entry = nullptr;
  while (true) {
    const int status = archive_read_next_header(handle_.get(), &entry);
    if (status == ARCHIVE_EOF) return true;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) return false;
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    const char* rawName = archive_entry_pathname(entry);
    if (rawName == nullptr) continue;
    const std::string name = rawName;
    // Entries without a recorded size are reported as size 0.
    const std::int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
    const std::int64_t wanted = visit(name, size);
    if (wanted < 0) return true;
    if (wanted == 0) continue;
    // A request beyond the entry stops at its end, and the string is trimmed to the bytes read.
    std::string bytes(static_cast<std::size_t>(wanted), '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
      const la_ssize_t got = archive_read_data(handle_.get(), bytes.data() + filled, bytes.size() - filled);
      if (got < 0) return false;
      if (got == 0) break;
      filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    take(name, std::move(bytes));
  }
}

}  // namespace rastrel
