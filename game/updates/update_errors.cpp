/*
 * Turns a stored exception into text by rethrowing it and letting the catch clauses pick out its
 * type. Both functions test for a null pointer first, because rethrowing one is undefined
 * behaviour.
 */
#include "game/updates/update_errors.h"

#include <system_error>

#include "engine/archive/asset_archive.h"
#include "engine/assets/data_asset.h"

namespace brasswold::updates {

std::string ErrorKindName(const std::exception_ptr& error) {
  if (!error) return "None";
  try {
    std::rethrow_exception(error);
  } catch (const InvalidDataError&) {
    return "InvalidDataError";
  } catch (const IoError&) {
    return "IoError";
  } catch (const engine::assets::AssetError&) {
    return "AssetError";
  } catch (const engine::archive::ArchiveError&) {
    return "ArchiveError";
  } catch (const std::system_error&) {
    // std::filesystem::filesystem_error derives from this type, so failures thrown by the standard
    // file functions land here.
    return "FileSystemError";
  } catch (...) {
    return "Exception";
  }
}

std::string ErrorCode(const std::exception_ptr& error) {
  if (!error) return "";
  try {
    std::rethrow_exception(error);
  } catch (const InvalidDataError& e) {
    return e.Code();
  } catch (const IoError& e) {
    return e.Code();
  } catch (...) {
    return "";
  }
}

}  // namespace brasswold::updates
