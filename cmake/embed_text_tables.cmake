# Compiles the text tables in: writes OUTPUT, a C++ source holding every "*.tsv" file of
# SOURCE_DIR verbatim, by file name without extension. Run as a script (cmake -P) by the build,
# so editing a table rebuilds only this source.
file(GLOB _tables LIST_DIRECTORIES false "${SOURCE_DIR}/*.tsv")
list(SORT _tables)
set(_entries "")
foreach(_file IN LISTS _tables)
  get_filename_component(_name "${_file}" NAME_WE)
  file(READ "${_file}" _text)
  string(FIND "${_text}" ")tsv\"" _clash)
  if(NOT _clash EQUAL -1)
    message(FATAL_ERROR "${_file} holds the text )tsv\" and cannot be compiled in")
  endif()
  string(APPEND _entries "    {\"${_name}\", R\"tsv(${_text})tsv\"},\n")
endforeach()
set(_source "// Generated from assets/texts by cmake/embed_text_tables.cmake; edit the tables there.
#include \"game/localization/text_tables.h\"

namespace brasswold::localization {

namespace {
constexpr TextTableSource kTables[] = {
${_entries}};
}  // namespace

std::span<const TextTableSource> CompiledTextTables() {
  return kTables;
}

}  // namespace brasswold::localization
")
file(WRITE "${OUTPUT}" "${_source}")
