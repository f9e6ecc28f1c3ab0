/*
 * Turns paths into places keyed by what they are on the disk, and orders entries by the places
 * they touch. PlaceKeys::Of stats a path; when nothing is there, OfMissing climbs to the nearest
 * existing folder and caches every folder it reaches in folders_. EntryOrder::Add hashes each
 * place into a 64-bit key and keeps the latest entry per key, returning the one before.
 */
#include "cli/write_order.h"

#include <functional>

#include "engine/port/path_rules.h"
#include "scan/name_case.h"

namespace tailsweep::cli {

namespace {

// An identity the system does not know is widened to Unknown of its device, so every such file on
// that device yields one anchor.
Place PlaceOf(const DiskIdentity& identity) {
  return {identity.known ? identity : DiskIdentity::Unknown(identity.device), ""};
}

// A bijective mix of 64 bits (splitmix64's finaliser): a hash of several
// words taken one after another stays as good as a random one.
std::uint64_t Mixed(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

}  // namespace

Place PlaceKeys::Of(const std::string& path, std::optional<FileInfo>* stat) {
  if (stat) stat->reset();
  auto folder = folders_.find(FolderOfPath(path));
  // A cached folder with a non-empty rest was itself missing, so the path below it is not stat'ed
  // at all.
  const bool folder_missing = folder != folders_.end() && !folder->second.rest.empty();
  if (!folder_missing) {
    std::optional<FileInfo> info = fs_.Stat(path);
    if (stat) *stat = info;
    if (info) return PlaceOf(info->identity);
  }
  return OfMissing(path);
}

Place PlaceKeys::OfMissing(const std::string& path) {
  const std::string folder = FolderOfPath(path);
  const std::string name = UpperCased(FileNameOfPath(path));
  // A root, or a path that ends in no name: only its spelling is known.
  if (folder == path || name.empty())
    return {DiskIdentity::Unknown(~std::uint64_t{0}), "?" + UpperCased(NormalizePath(path))};
  // A root or nameless path gets an anchor on device ~0 and its upper-cased spelling behind "?",
  // so only the same spelling meets it.
  auto known = folders_.find(folder);
  if (known == folders_.end()) {
    std::optional<FileInfo> info = fs_.Stat(folder);
    // Recursion climbs one folder per call until a stat succeeds or a root is reached. Example:
    // for "/a/b/c" with only /a existing, OfMissing("/a/b") stats /a and caches {id of /a, "/B"},
    // and c then gets rest "/B/C".
    Place place = info ? PlaceOf(info->identity) : OfMissing(folder);
    known = folders_.emplace(folder, std::move(place)).first;
  }
  Place place = known->second;
  place.rest += "/" + name;
  return place;
}

int EntryOrder::Touch(const Place& place, int entry) {
  // Starting from the hash of rest, each anchor word is xored in and mixed, so one rest under two
  // anchors gives two keys.
  std::uint64_t key = std::hash<std::string>()(place.rest);
  for (std::uint64_t part : {place.anchor.device, place.anchor.inode, place.anchor.inode_high,
                             std::uint64_t{place.anchor.known}})
    key = Mixed(key ^ part);
  auto [it, inserted] = last_.try_emplace(key, entry);
  // -1 for a first touch and when the same entry touches a place again (source equal to output),
  // so an entry never waits on itself.
  int before = inserted || it->second == entry ? -1 : it->second;
  it->second = entry;
  return before;
}

std::array<int, 2> EntryOrder::Add(int entry, const EntryPlaces& places) {
  std::array<int, 2> after = {Touch(places.source, entry), -1};
  // Without an output the second slot stays -1.
  if (places.output) after[1] = Touch(*places.output, entry);
  return after;
}

}  // namespace tailsweep::cli
