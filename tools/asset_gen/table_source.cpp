#include "table_source.hpp"

#include <array>
#include <string_view>

namespace varnu::asset_gen {
namespace {

constexpr std::size_t kLineWidth = 96;

// A C++ string literal of `bytes`, split into lines. Octal escapes always take three digits, so
// a digit after one can never join it.
void write_literal(std::ostream& out, std::string_view bytes) {
  std::string line = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\' && c != '?') {
      line += c;
    } else {
      const std::array<char, 4> escape{'\\', static_cast<char>('0' + (byte >> 6)),
                                       static_cast<char>('0' + ((byte >> 3) & 7)),
                                       static_cast<char>('0' + (byte & 7))};
      line.append(escape.data(), escape.size());
    }
    if (line.size() >= kLineWidth) {
      out << line << "\"\n    ";
      line = "\"";
    }
  }
  out << line << '"';
}

std::string_view as_chars(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// "{}" or the name of an array written just before.
template <typename Items>
std::string span_of(const Items& items, const std::string& array_name) {
  return items.empty() ? "{}" : array_name;
}

void write_sources(std::ostream& out, const std::string& array_name,
                   const std::vector<std::string>& sources) {
  if (sources.empty()) return;
  out << "constexpr std::string_view " << array_name << "[] = {\n";
  for (const std::string& source : sources) {
    out << "    ";
    write_literal(out, source);
    out << ",\n";
  }
  out << "};\n\n";
}

}  // namespace

void write_table_source(std::ostream& out, const Table& table, const std::string& name) {
  out << "// Generated at build time from the built front end. Do not edit.\n"
         "#include \"src/manifest/asset_table.hpp\"\n\n"
         "namespace varnu::manifest {\n"
         "namespace {\n\n";
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    // One more element than the stream for the literal's closing NUL, which the span leaves out.
    out << "const std::uint8_t kStored" << i << '[' << table.entries[i].stored.size() + 1
        << "] =\n    ";
    write_literal(out, as_chars(table.entries[i].stored));
    out << ";\n\n";
  }
  if (!table.entries.empty()) {
    out << "constexpr AssetEntry kEntries[] = {\n";
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
      out << "    {";
      write_literal(out, table.entries[i].key);
      out << ", {kStored" << i << ", " << table.entries[i].stored.size() << "}},\n";
    }
    out << "};\n\n";
  }
  write_sources(out, "kGlobalHashes", table.global_hashes);
  for (std::size_t i = 0; i < table.page_hashes.size(); ++i) {
    write_sources(out, "kPage" + std::to_string(i), table.page_hashes[i].sources);
  }
  if (!table.page_hashes.empty()) {
    out << "constexpr PageHashes kPageHashes[] = {\n";
    for (std::size_t i = 0; i < table.page_hashes.size(); ++i) {
      out << "    {";
      write_literal(out, table.page_hashes[i].page_key);
      out << ", " << span_of(table.page_hashes[i].sources, "kPage" + std::to_string(i)) << "},\n";
    }
    out << "};\n\n";
  }
  out << "}  // namespace\n\n"
      << "extern const AssetTable " << name << ";\n"
      << "constinit const AssetTable " << name << "{" << span_of(table.entries, "kEntries") << ", "
      << span_of(table.global_hashes, "kGlobalHashes") << ", "
      << span_of(table.page_hashes, "kPageHashes") << "};\n\n"
      << "}  // namespace varnu::manifest\n";
}

}  // namespace varnu::asset_gen
