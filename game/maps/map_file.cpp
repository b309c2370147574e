/*
 * Turns a MapDefinition into map file text and back, on disk or in memory. Writing builds an
 * ordered JSON tree that Layout prints; reading parses the text and lets a Reader take the fields
 * out in the same order, with one ReadContext tracking where it is for messages. A missing field
 * or a wrong type ends the read, and Parse reports it as MapFileError, while an unknown template
 * or catalogue path only adds a note. Because the reader requires every key, a field added to
 * Write must also be read, and files without it are then rejected.
 */
#include "game/maps/map_file.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/assets/field_list.h"
#include "engine/assets/resources.h"
#include "engine/core/scene.h"
#include "game/maps/map_size_presets.h"

namespace brasswold::maps {

namespace {

namespace assets = engine::assets;
using assets::Json;
using assets::OrderedJson;
using assets::ReadContext;

// ---- writing ----

OrderedJson WriteVector(engine::Vector3 v) {
  return assets::Codec<engine::Vector3>::Write(v);
}

// Only the path is stored; ReadTemplate looks the template up again by it. No template becomes
// JSON null.
OrderedJson WriteTemplate(const MapTemplate& t) {
  if (!t) return nullptr;
  return t->path();
}

// Serves both the placed assets and the edge decorations. The ordered object keeps keys in the
// order they are set, and ReadPlacement requires each of them under the same name.
OrderedJson WritePlacement(const MapPlacedAsset& p) {
  OrderedJson j = OrderedJson::object();
  j["template"] = WriteTemplate(p.Template());
  j["catalogIndex"] = p.CatalogIndex();
  j["catalogAssetId"] = p.CatalogAssetId();
  j["kind"] = assets::Codec<MapPlacementKind>::Write(p.Kind());
  j["position"] = WriteVector(p.Position());
  j["eulerAngles"] = WriteVector(p.EulerAngles());
  j["scale"] = WriteVector(p.Scale());
  j["footprint"] = IntPairCodec::Write(p.Footprint());
  j["blocksMovement"] = p.BlocksMovement();
  j["blocksLineOfSight"] = p.BlocksLineOfSight();
  return j;
}

OrderedJson WriteMarker(const MapMarkerDefinition& m) {
  OrderedJson j = OrderedJson::object();
  j["kind"] = assets::Codec<MapMarkerKind>::Write(m.Kind());
  j["position"] = WriteVector(m.Position());
  j["eulerAngles"] = WriteVector(m.EulerAngles());
  j["radius"] = assets::Codec<float>::Write(m.Radius());
  return j;
}

// A map without metadata still gets the key, with null as its value: ReadMetadata accepts null but
// fails on an absent key.
OrderedJson WriteMetadata(const std::optional<MapGenerationMetadata>& metadata) {
  if (!metadata) return nullptr;
  const MapGenerationMetadata& m = *metadata;
  OrderedJson j = OrderedJson::object();
  j["targetMode"] = assets::Codec<common::GameModeKind>::Write(m.TargetMode());
  j["archetype"] = assets::Codec<MapLayoutArchetype>::Write(m.Archetype());
  j["profileName"] = m.ProfileName();
  j["contestRadiusCells"] = m.ContestRadiusCells();
  j["strategy"] = assets::Codec<MapGenerationStrategy>::Write(m.Strategy());
  j["symmetry"] = assets::Codec<float>::Write(m.Symmetry());
  j["laneCount"] = m.LaneCount();
  j["coverDensity"] = assets::Codec<float>::Write(m.CoverDensity());
  j["destructibleDensity"] = assets::Codec<float>::Write(m.DestructibleDensity());
  j["decorationDensity"] = assets::Codec<float>::Write(m.DecorationDensity());
  j["mainCoverBudget"] = m.MainCoverBudget();
  j["secondaryCoverBudget"] = m.SecondaryCoverBudget();
  j["destructibleBudget"] = m.DestructibleBudget();
  j["decorativeRockBudget"] = m.DecorativeRockBudget();
  j["decorativePropBudget"] = m.DecorativePropBudget();
  j["plantBudget"] = m.PlantBudget();
  j["decorationSpacingCells"] = m.DecorationSpacingCells();
  j["laneClearHalfWidthCells"] = m.LaneClearHalfWidthCells();
  return j;
}

OrderedJson WriteRegion(const MapRegion& r) {
  OrderedJson j = OrderedJson::object();
  j["id"] = r.Id();
  j["role"] = assets::Codec<MapRegionRole>::Write(r.Role());
  j["center"] = IntPairCodec::Write(r.Center());
  j["radius"] = r.Radius();
  return j;
}

// The ends are integers, while a region's own id is a string. Neither this nor ReadConnection
// checks them against the region list.
OrderedJson WriteConnection(const MapRegionConnection& c) {
  OrderedJson j = OrderedJson::object();
  j["from"] = c.From();
  j["to"] = c.To();
  // Created as an array even when there are no waypoints, because a default JSON value is null and
  // ReadConnection would refuse that.
  OrderedJson points = OrderedJson::array();
  for (const auto& p : c.Waypoints()) points.push_back(IntPairCodec::Write(p));
  j["waypoints"] = std::move(points);
  return j;
}

// Keeps the order of the items. An empty vector is written as [], which ReadList accepts, and not
// as null.
template <class T, class F>
OrderedJson WriteList(const std::vector<T>& items, F write) {
  OrderedJson list = OrderedJson::array();
  for (const T& item : items) list.push_back(write(item));
  return list;
}

// One top-level field per line, and one list item per line: a map file reads and diffs by
// placement.
std::string Layout(const OrderedJson& root) {
  // Assembled by hand because dump() gives either one long line or, with an indent, a line for
  // every nested value. Compact dumps of the parts give the layout in between.
  std::string out = "{\n";
  size_t index = 0;
  for (auto it = root.begin(); it != root.end(); ++it, ++index) {
    // Dumping the key as a JSON string adds the quotes and any escapes.
    out += "  " + OrderedJson(it.key()).dump() + ": ";
    const OrderedJson& value = it.value();
    // Only a list whose first item is an object or array is split over lines. Empty lists stay as
    // [], and the emptiness test must come first because front() needs an element. Lists nested
    // inside an item, such as waypoints, stay on that item's line.
    if (value.is_array() && !value.empty() && value.front().is_structured()) {
      out += "[\n";
      for (size_t i = 0; i < value.size(); ++i) {
        out += "    " + value[i].dump();
        // JSON allows no trailing comma. Of three items, those at 0 and 1 end with a comma and the
        // one at 2 with just a line break.
        out += i + 1 < value.size() ? ",\n" : "\n";
      }
      out += "  ]";
    } else {
      out += value.dump();
    }
    out += index + 1 < root.size() ? ",\n" : "\n";
  }
  out += "}\n";
  return out;
}

// ---- reading ----

const Json& Require(const Json& object, const char* key, ReadContext& ctx) {
  // Returns a reference into the object, which must outlive it. The code after ctx.Fail counts on
  // that call not returning; here the next line would otherwise dereference end().
  auto it = object.find(key);
  if (it == object.end()) ctx.Fail(std::string("missing field \"") + key + "\"");
  return *it;
}

// Call it before reading fields: a lookup in a non-object finds nothing, so the message would
// blame a missing field rather than the wrong type.
void RequireObject(const Json& j, ReadContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected an object, got " + assets::DescribeJson(j));
}

// Reads one required field through a codec. The codec can be replaced where the default one for
// the type does not fit, as for integer pairs and mode flags.
template <class V, class C = assets::Codec<V>>
V ReadField(const Json& object, const char* key, ReadContext& ctx) {
  const Json& value = Require(object, key, ctx);
  // Opened after Require, so a missing key is reported against the enclosing object and a bad
  // value against the field itself. The scope ends when the function returns.
  ReadContext::Scope scope(ctx, key);
  V out{};
  C::Read(value, out, ctx);
  return out;
}

engine::Vector2Int ReadPair(const Json& object, const char* key, ReadContext& ctx) {
  return ReadField<engine::Vector2Int, IntPairCodec>(object, key, ctx);
}

// State of one parse: the position for messages and the notes collected so far. Parse fills it as
// an aggregate, so the order of these two members matters.
struct Reader {
  ReadContext ctx;
  std::vector<std::string> notes;

  // Records something the read can go on without. It takes the current field path as prefix, so
  // call it while the scope of the field in question is still open.
  void Note(const std::string& what) {
    notes.push_back(ctx.field().empty() ? what : ctx.field() + ": " + what);
  }

  // Null and an empty path both mean no template, silently. A path that Templates does not know
  // also gives none, but leaves a note; writing that map again then stores null in its place.
  MapTemplate ReadTemplate(const Json& object) {
    const Json& value = Require(object, "template", ctx);
    ReadContext::Scope scope(ctx, "template");
    if (value.is_null()) return nullptr;
    if (!value.is_string()) {
      ctx.Fail("expected an object template path or null, got " + assets::DescribeJson(value));
    }
    // get_ref avoids a copy but throws a JSON exception on another type. The string test above
    // must stay ahead of it, since Parse catches only AssetError around the reader.
    const auto& path = value.get_ref<const std::string&>();
    if (path.empty()) return nullptr;
    MapTemplate found = engine::core::Templates::Find(path);
    if (!found)
      Note("no object template \"" + path + "\" is built into this program; read as none");
    return found;
  }

  // Follows the rules of ReadTemplate, except that the path goes to the resource loader. A map
  // whose catalogue cannot be found is still read, with a note.
  std::shared_ptr<MapAssetCatalog> ReadCatalog(const Json& object) {
    const Json& value = Require(object, "assetCatalog", ctx);
    ReadContext::Scope scope(ctx, "assetCatalog");
    if (value.is_null()) return nullptr;
    if (!value.is_string()) {
      ctx.Fail("expected a catalogue resource path or null, got " + assets::DescribeJson(value));
    }
    const auto& path = value.get_ref<const std::string&>();
    if (path.empty()) return nullptr;
    auto catalog = assets::Resources::Load<MapAssetCatalog>(path);
    if (!catalog) Note("no map asset catalogue \"" + path + "\" exists; read as none");
    return catalog;
  }

  // Fields are read in the order WritePlacement sets them, so the first bad one in that order is
  // reported.
  MapPlacedAsset ReadPlacement(const Json& j) {
    RequireObject(j, ctx);
    MapTemplate t = ReadTemplate(j);
    const auto index = ReadField<int32_t>(j, "catalogIndex", ctx);
    auto id = ReadField<std::string>(j, "catalogAssetId", ctx);
    const auto kind = ReadField<MapPlacementKind>(j, "kind", ctx);
    const auto position = ReadField<engine::Vector3>(j, "position", ctx);
    const auto euler = ReadField<engine::Vector3>(j, "eulerAngles", ctx);
    const auto scale = ReadField<engine::Vector3>(j, "scale", ctx);
    const auto footprint = ReadPair(j, "footprint", ctx);
    const auto moves = ReadField<bool>(j, "blocksMovement", ctx);
    const auto sight = ReadField<bool>(j, "blocksLineOfSight", ctx);
    // Position, angles and scale share a type, as do the two flags, so arguments swapped here
    // would still compile.
    return MapPlacedAsset(std::move(t), index, std::move(id), kind, position, euler, scale,
                          footprint, moves, sight);
  }

  MapMarkerDefinition ReadMarker(const Json& j) {
    RequireObject(j, ctx);
    return MapMarkerDefinition(
        ReadField<MapMarkerKind>(j, "kind", ctx), ReadField<engine::Vector3>(j, "position", ctx),
        ReadField<engine::Vector3>(j, "eulerAngles", ctx), ReadField<float>(j, "radius", ctx));
  }

  std::optional<MapGenerationMetadata> ReadMetadata(const Json& object) {
    const Json& j = Require(object, "generationMetadata", ctx);
    ReadContext::Scope scope(ctx, "generationMetadata");
    // Must come before RequireObject, which would reject null as not being an object.
    if (j.is_null()) return std::nullopt;
    RequireObject(j, ctx);
    // Arguments are evaluated in an unspecified order; read into locals first so the first
    // missing field in file order is the one reported.
    const auto mode = ReadField<common::GameModeKind>(j, "targetMode", ctx);
    const auto archetype = ReadField<MapLayoutArchetype>(j, "archetype", ctx);
    auto profile = ReadField<std::string>(j, "profileName", ctx);
    const auto contest = ReadField<int32_t>(j, "contestRadiusCells", ctx);
    const auto strategy = ReadField<MapGenerationStrategy>(j, "strategy", ctx);
    const auto symmetry = ReadField<float>(j, "symmetry", ctx);
    const auto lanes = ReadField<int32_t>(j, "laneCount", ctx);
    const auto cover = ReadField<float>(j, "coverDensity", ctx);
    const auto destructible = ReadField<float>(j, "destructibleDensity", ctx);
    const auto decoration = ReadField<float>(j, "decorationDensity", ctx);
    const auto mainCover = ReadField<int32_t>(j, "mainCoverBudget", ctx);
    const auto secondary = ReadField<int32_t>(j, "secondaryCoverBudget", ctx);
    const auto destructibles = ReadField<int32_t>(j, "destructibleBudget", ctx);
    const auto rocks = ReadField<int32_t>(j, "decorativeRockBudget", ctx);
    const auto props = ReadField<int32_t>(j, "decorativePropBudget", ctx);
    const auto plants = ReadField<int32_t>(j, "plantBudget", ctx);
    const auto spacing = ReadField<int32_t>(j, "decorationSpacingCells", ctx);
    const auto laneClear = ReadField<int32_t>(j, "laneClearHalfWidthCells", ctx);
    // The constructor takes 18 values by position, and int and float convert to each other
    // silently. Take care with destructible, a density, and destructibles, a budget.
    return MapGenerationMetadata(mode, archetype, std::move(profile), contest, strategy, symmetry,
                                 lanes, cover, destructible, decoration, mainCover, secondary,
                                 destructibles, rocks, props, plants, spacing, laneClear);
  }

  MapRegion ReadRegion(const Json& j) {
    RequireObject(j, ctx);
    auto id = ReadField<std::string>(j, "id", ctx);
    const auto role = ReadField<MapRegionRole>(j, "role", ctx);
    const auto center = ReadPair(j, "center", ctx);
    const auto radius = ReadField<int32_t>(j, "radius", ctx);
    return MapRegion(std::move(id), role, center, radius);
  }

  // Waypoints are read by a loop of their own because ReadList calls a Reader member for each
  // item, while these go through IntPairCodec.
  MapRegionConnection ReadConnection(const Json& j) {
    RequireObject(j, ctx);
    const auto from = ReadField<int32_t>(j, "from", ctx);
    const auto to = ReadField<int32_t>(j, "to", ctx);
    const Json& points = Require(j, "waypoints", ctx);
    ReadContext::Scope scope(ctx, "waypoints");
    if (!points.is_array()) ctx.Fail("expected an array, got " + assets::DescribeJson(points));
    std::vector<engine::Vector2Int> waypoints;
    waypoints.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      // Adds the index to the field path, so a message can point at the single bad waypoint.
      ReadContext::Scope item(ctx, i);
      engine::Vector2Int p;
      IntPairCodec::Read(points[i], p, ctx);
      waypoints.push_back(p);
    }
    return MapRegionConnection(from, to, std::move(waypoints));
  }

  // The last argument is a pointer to the Reader member that reads one item. The item type is
  // named by the caller, as it cannot be deduced from the arguments.
  template <class T, class F>
  std::vector<T> ReadList(const Json& object, const char* key, F read) {
    const Json& list = Require(object, key, ctx);
    ReadContext::Scope scope(ctx, key);
    if (!list.is_array()) ctx.Fail("expected an array, got " + assets::DescribeJson(list));
    std::vector<T> items;
    items.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      // Lives for one pass of the loop, so each index replaces the last one in the field path
      // instead of piling up behind it.
      ReadContext::Scope item(ctx, i);
      // A failure in one item leaves the function at once; no partial list is returned.
      items.push_back((this->*read)(list[i]));
    }
    return items;
  }

  // Extents are half sizes. Extents of (19, 4, 15) span 38 by 30 on the ground, which a cell size
  // of 2 divides into 19 by 15 cells.
  engine::Bounds ReadBounds(const Json& object) {
    const Json& j = Require(object, "bounds", ctx);
    ReadContext::Scope scope(ctx, "bounds");
    RequireObject(j, ctx);
    return engine::Bounds::FromCenterExtents(ReadField<engine::Vector3>(j, "center", ctx),
                                             ReadField<engine::Vector3>(j, "extents", ctx));
  }

  // Format and version are checked first, so a foreign JSON file is refused for what it is and not
  // for some missing map field. The rest is read in the order Write puts it.
  MapDefinition ReadMap(const Json& root) {
    RequireObject(root, ctx);
    if (ReadField<std::string>(root, "format", ctx) != MapFile::kFormat) {
      // ReadField closed its own scope on returning, so the field is entered again for the message
      // to carry its name. The version check below does the same.
      ReadContext::Scope scope(ctx, "format");
      ctx.Fail("not a map file (expected \"" + std::string(MapFile::kFormat) + "\")");
    }
    if (const int version = ReadField<int32_t>(root, "version", ctx);
        version != MapFile::kVersion) {
      ReadContext::Scope scope(ctx, "version");
      // Only an exact match is accepted; lower and higher versions are both refused.
      ctx.Fail("version " + std::to_string(version) + " is not known (this program reads " +
               std::to_string(MapFile::kVersion) + ")");
    }
    MapDefinition::Fields f;
    f.mapId = ReadField<std::string>(root, "mapId", ctx);
    f.displayName = ReadField<std::string>(root, "displayName", ctx);
    f.author = ReadField<std::string>(root, "author", ctx);
    f.sourceKind = ReadField<MapSourceKind>(root, "sourceKind", ctx);
    f.reviewStatus = ReadField<MapReviewStatus>(root, "reviewStatus", ctx);
    f.seed = ReadField<int32_t>(root, "seed", ctx);
    f.size = ReadField<MapSize>(root, "size", ctx);
    f.theme = ReadField<MapTheme>(root, "theme", ctx);
    // The modes are a bit set, so the flags codec has to be named here and in Write alike.
    f.supportedGameModes = ReadField<SupportedGameModes, assets::FlagsCodec<SupportedGameModes>>(
        root, "supportedGameModes", ctx);
    f.bounds = ReadBounds(root);
    f.gridSize = ReadField<float>(root, "gridSize", ctx);
    // Nothing below may size anything from a grid that cannot exist.
    if (std::string problem = MapDefinition::GridProblem(f.bounds, f.gridSize); !problem.empty()) {
      // No field scope is open at this point, so the text itself has to say what is wrong. It also
      // covers a bad cell size.
      ctx.Fail("invalid bounds: " + problem);
    }
    // Comes after the grid check, so a map with an impossible grid is refused before any catalogue
    // is loaded.
    f.assetCatalog = ReadCatalog(root);
    f.placedAssets = ReadList<MapPlacedAsset>(root, "placedAssets", &Reader::ReadPlacement);
    f.markers = ReadList<MapMarkerDefinition>(root, "markers", &Reader::ReadMarker);
    f.generationMetadata = ReadMetadata(root);
    f.regions = ReadList<MapRegion>(root, "regions", &Reader::ReadRegion);
    f.connections = ReadList<MapRegionConnection>(root, "connections", &Reader::ReadConnection);
    f.edgeTreatment = ReadField<MapEdgeTreatment>(root, "edgeTreatment", ctx);
    f.edgeDecorations = ReadList<MapPlacedAsset>(root, "edgeDecorations", &Reader::ReadPlacement);
    // Takes the values as they were read: a blank map id in the file stays blank instead of
    // receiving a new one.
    return MapDefinition::FromFields(std::move(f));
  }
};

}  // namespace

// Builds the whole text in memory and touches no file. Keys appear in the file in the order they
// are set here, and ReadMap needs all of them, including those that hold null.
std::string MapFile::Write(const MapDefinition& map) {
  OrderedJson j = OrderedJson::object();
  j["format"] = kFormat;
  j["version"] = kVersion;
  j["mapId"] = map.MapId();
  j["displayName"] = map.DisplayName();
  j["author"] = map.Author();
  j["sourceKind"] = assets::Codec<MapSourceKind>::Write(map.SourceKind());
  j["reviewStatus"] = assets::Codec<MapReviewStatus>::Write(map.ReviewStatus());
  j["seed"] = map.Seed();
  j["size"] = assets::Codec<MapSize>::Write(map.Size());
  j["theme"] = assets::Codec<MapTheme>::Write(map.Theme());
  j["supportedGameModes"] = assets::FlagsCodec<SupportedGameModes>::Write(map.SupportedGameModes());
  OrderedJson bounds = OrderedJson::object();
  bounds["center"] = WriteVector(map.Bounds().center);
  bounds["extents"] = WriteVector(map.Bounds().extents);
  j["bounds"] = std::move(bounds);
  j["gridSize"] = assets::Codec<float>::Write(map.GridSize());
  const auto& catalog = map.AssetCatalog();
  // A catalogue without a resource path is written as null, like no catalogue at all, because the
  // path is all a reader could load it by. Both branches are wrapped in OrderedJson to give the
  // conditional one type.
  j["assetCatalog"] =
      catalog && !catalog->path().empty() ? OrderedJson(catalog->path()) : OrderedJson(nullptr);
  j["placedAssets"] = WriteList(map.PlacedAssets(), WritePlacement);
  j["markers"] = WriteList(map.Markers(), WriteMarker);
  j["generationMetadata"] = WriteMetadata(map.GenerationMetadata());
  j["regions"] = WriteList(map.Regions(), WriteRegion);
  j["connections"] = WriteList(map.Connections(), WriteConnection);
  j["edgeTreatment"] = assets::Codec<MapEdgeTreatment>::Write(map.EdgeTreatment());
  j["edgeDecorations"] = WriteList(map.EdgeDecorations(), WritePlacement);
  return Layout(j);
}

// The source is used only to name the text in messages; nothing is opened. JSON errors and field
// errors are caught separately, and both leave as MapFileError.
MapFileReadResult MapFile::Parse(std::string_view text, const std::string& source) {
  Json root;
  try {
    root = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    // Syntax errors, and numbers too large for any number type.
    throw MapFileError(source + ": not JSON: " + e.what());
  }
  Reader reader{ReadContext(source), {}};
  try {
    // The notes start empty and are moved in afterwards, because ReadMap is what fills them.
    MapFileReadResult result{reader.ReadMap(root), {}};
    result.notes = std::move(reader.notes);
    return result;
  } catch (const assets::AssetError& e) {
    // The source is not added here, since the ReadContext was already given it.
    throw MapFileError(e.what());
  }
}

// Opened in binary so that the parser gets the bytes unchanged on platforms that translate line
// ends.
MapFileReadResult MapFile::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw MapFileError(path + ": cannot be opened");
  std::ostringstream text;
  // An empty file inserts nothing, which marks the string stream as failed but not the input. The
  // text is then empty and Parse rejects it as not JSON.
  text << in.rdbuf();
  if (in.bad()) throw MapFileError(path + ": cannot be read");
  return Parse(text.str(), path);
}

// The text is complete before any file is opened, and it goes to a neighbouring ".new" file first.
// Until the rename, the file at the given path keeps its old content, so a failed write does not
// cost the previous map.
void MapFile::Save(const MapDefinition& map, const std::string& path) {
  const std::string text = Write(map);
  const std::string temporary = path + ".new";
  {
    // The inner block closes the stream before the rename below, as some platforms refuse to
    // rename an open file.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw MapFileError(path + ": cannot be written");
    out << text;
    // Forces buffered text out while the result can still be tested. A write error that surfaced
    // only in the destructor would go unnoticed, and an incomplete file would be renamed into
    // place.
    out.flush();
    if (!out) {
      std::remove(temporary.c_str());
      throw MapFileError(path + ": cannot be written");
    }
  }
  // The temporary name is the target path plus a suffix, so both lie in one directory and the
  // rename does not cross file systems. On failure the temporary file is removed, and the error
  // names the path the caller asked for.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw MapFileError(path + ": cannot be written");
  }
}

}  // namespace brasswold::maps
