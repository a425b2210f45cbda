// The archive writer and the block compressor.
#include "archive_writer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "archive/archive_key.h"

namespace testdata {
namespace {

// Writes the low 16 bits of x little-endian at offset at and ignores the rest; the vector must
// already reach at + 1.
void Put16(std::vector<uint8_t>* v, size_t at, uint32_t x) {
  (*v)[at] = static_cast<uint8_t>(x);
  (*v)[at + 1] = static_cast<uint8_t>(x >> 8);
}
// Writes x little-endian into four bytes that already exist, unlike Append32, which grows the
// vector.
void Put32(std::vector<uint8_t>* v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) (*v)[at + i] = static_cast<uint8_t>(x >> (8 * i));
}
// Low half first, so the whole 64-bit value ends up little-endian across eight bytes.
void Put64(std::vector<uint8_t>* v, size_t at, uint64_t x) {
  Put32(v, at, static_cast<uint32_t>(x));
  Put32(v, at + 4, static_cast<uint32_t>(x >> 32));
}
void Append32(std::vector<uint8_t>* v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v->push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// For classes 2 to 4, every byte from 0x80 up starts a two-byte character; every other class, 0
// included, uses the ranges 0x81–0x9F and 0xE0–0xFC.
bool LeadByte(uint8_t c, int charClass) {
  if (charClass >= 2 && charClass <= 4) return c >= 0x80;
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Versions below 4 carry no code page, so they always get class 0; an unlisted code page also gets
// 0.
int ClassOf(const ArchiveOptions& options) {
  if (options.version < 4) return 0;
  switch (options.codePage) {
    case 932: return 1;
    case 949: return 2;
    case 950: return 3;
    case 936: return 4;
    default: return 0;
  }
}

// The key index starts at keyPosition and wraps every 12 bytes: with keyPosition 10, the bytes
// take key[10], key[11], key[0], key[1] and so on.
void XorAt(std::vector<uint8_t>* v, size_t start, size_t length, uint64_t keyPosition,
           const std::array<uint8_t, 12>& key) {
  for (size_t i = 0; i < length; ++i) (*v)[start + i] ^= key[(keyPosition + i) % 12];
}

// A node of the path tree built by PackArchive; file points into the caller's files vector, so
// that vector must outlive the node.
struct Node {
  std::string name;
  bool isDirectory = false;
  const ArchiveFile* file = nullptr;
  std::vector<Node*> children;
  size_t filePosition = 0;  // in the file table
  size_t dirPosition = 0;   // in the directory table
  Node* parent = nullptr;
};

}  // namespace

// --- Names ------------------------------------------------------------------------------------

std::string ArchiveUpperName(const std::string& name, int charClass) {
  // Only ASCII a–z is raised; a lead byte and its trail byte are copied unchanged, so with class 0
  // "ab\x81a" becomes "AB\x81a". A lead byte that ends the name has no partner and goes through
  // the else branch unchanged.
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<uint8_t>(name[i]);
    if (LeadByte(c, charClass) && i + 1 < name.size()) {
      out += name[i];
      out += name[i + 1];
      ++i;
    } else {
      out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
  }
  return out;
}

// --- Tokens -----------------------------------------------------------------------------------

void TokenWriter::Literal(uint8_t byte) {
  // A literal equal to the escape byte is written twice so that a reader can tell it from the
  // start of a copy; output_ records the decoded bytes, which Copy reads back.
  tokens_.push_back(byte);
  if (byte == escape_) tokens_.push_back(byte);
  output_.push_back(byte);
}

void TokenWriter::Literals(const std::vector<uint8_t>& bytes) {
  for (uint8_t b : bytes) Literal(b);
}

// The length is stored minus 4, so a copy of 4 bytes has a length field of 0.
void TokenWriter::Copy(size_t length, uint64_t distance, Distance form, bool extended) {
  size_t lf = length - 4;
  // The reuse form means a distance of one more than the previous one, so a forced Reuse replaces
  // whatever distance was passed.
  if (form == Distance::Reuse) distance = lastDistance_ + 1;
  // Auto takes the shortest form: distance 300 gives field 299, which is at least 0x100, so
  // TwoBytes, unless the last distance was 299, which gives Reuse.
  if (form == Distance::Auto) {
    uint64_t field = distance - 1;
    form = distance == lastDistance_ + 1 ? Distance::Reuse
           : field < 0x100               ? Distance::OneByte
           : field < 0x10000             ? Distance::TwoBytes
                                         : Distance::ThreeBytes;
  }
  // Bit 2 marks an extra length byte, needed once lf passes 5 bits: length 40 gives lf 36, low
  // bits 4 in the code, 36 >> 5 = 1 in the extra byte.
  bool ext = extended || lf > 31;
  // Modes 0 to 2 carry one to three distance bytes; mode 3 carries none.
  unsigned mode = form == Distance::OneByte ? 0 : form == Distance::TwoBytes ? 1 : form == Distance::ThreeBytes ? 2 : 3;
  // Code layout: bits 3–7 hold the low five bits of lf, bit 2 the extension flag, bits 0–1 the
  // mode.
  unsigned k = ((static_cast<unsigned>(lf) & 31u) << 3) | (ext ? 4u : 0u) | mode;
  if (k == 255) {
    // Not encodable (b would be 256): spell the distance out instead.
    uint64_t field = distance - 1;
    form = field < 0x100 ? Distance::OneByte : field < 0x10000 ? Distance::TwoBytes : Distance::ThreeBytes;
    mode = form == Distance::OneByte ? 0 : form == Distance::TwoBytes ? 1 : 2;
    // Bit 2 stays set because only an extended reuse can reach 255, and with mode at most 2 the
    // new code is at most 254.
    k = ((static_cast<unsigned>(lf) & 31u) << 3) | 4u | mode;
  }
  tokens_.push_back(escape_);
  // Codes at or above the escape are raised by one, so the byte after an escape never equals the
  // escape, which would read as a doubled literal: with escape 0x10, code 0x20 is written as 0x21
  // and code 0x05 as 0x05.
  tokens_.push_back(static_cast<uint8_t>(k < escape_ ? k : k + 1));
  if (ext) tokens_.push_back(static_cast<uint8_t>(lf >> 5));
  // The distance is stored minus one, little-endian, in as many bytes as the mode says.
  uint64_t field = distance - 1;
  if (mode == 0) tokens_.push_back(static_cast<uint8_t>(field));
  if (mode == 1) {
    tokens_.push_back(static_cast<uint8_t>(field));
    tokens_.push_back(static_cast<uint8_t>(field >> 8));
  }
  if (mode == 2) {
    tokens_.push_back(static_cast<uint8_t>(field));
    tokens_.push_back(static_cast<uint8_t>(field >> 8));
    tokens_.push_back(static_cast<uint8_t>(field >> 16));
  }
  // Updated for every form, so a string of Reuse copies keeps the same distance.
  lastDistance_ = distance;
  // The copy as the format defines it: byte by byte, so short distances repeat.
  for (size_t i = 0; i < length; ++i) {
    // A distance larger than the output so far yields zeros; with distance 1 and length 5 the last
    // byte is repeated five times.
    output_.push_back(distance <= output_.size() ? output_[output_.size() - distance] : 0);
  }
}

// Only the token stream grows: output_ does not, so later copies measure their distances without
// these bytes.
void TokenWriter::Raw(const std::vector<uint8_t>& bytes) { tokens_.insert(tokens_.end(), bytes.begin(), bytes.end()); }

std::vector<uint8_t> TokenWriter::Block() const {
  // The block size counts the 9 header bytes (two 32-bit sizes and the escape byte) plus the
  // tokens.
  return Block(static_cast<uint32_t>(output_.size()), static_cast<uint32_t>(tokens_.size() + 9));
}

// Either size may be given freely, including values that do not match the tokens.
std::vector<uint8_t> TokenWriter::Block(uint32_t unpackedSize, uint32_t blockSize) const {
  std::vector<uint8_t> block;
  Append32(&block, unpackedSize);
  Append32(&block, blockSize);
  block.push_back(escape_);
  block.insert(block.end(), tokens_.begin(), tokens_.end());
  return block;
}

// --- Compressor -------------------------------------------------------------------------------

std::vector<uint8_t> CompressBlock(const std::vector<uint8_t>& data, int escapeByte) {
  // A negative escapeByte selects the least frequent byte value, the lowest one on a tie, which
  // keeps doubled literals to a minimum.
  uint8_t escape;
  if (escapeByte >= 0) {
    escape = static_cast<uint8_t>(escapeByte);
  } else {
    size_t counts[256] = {};
    for (uint8_t b : data) ++counts[b];
    escape = static_cast<uint8_t>(std::min_element(counts, counts + 256) - counts);
  }
  const size_t n = data.size();
  std::vector<uint8_t> tokens;
  tokens.reserve(n + n / 64 + 16);
  // 8195 is the longest copy the code allows: 5 low bits and 8 extension bits give lf up to 8191,
  // plus 4.
  constexpr int kHashBits = 17;
  constexpr size_t kWindowBits = 22;
  constexpr size_t kWindow = size_t{1} << kWindowBits;
  constexpr size_t kMaxLength = 8195;
  constexpr int kChainDepth = 24;
  std::vector<int64_t> head(size_t{1} << kHashBits, -1);
  // A ring of chain links indexed by position modulo its size; a slot is overwritten once the
  // position is that far behind.
  std::vector<int64_t> previous(std::min(n, kWindow) + 1, -1);
  // Reads four bytes in host byte order and keeps the top 17 bits of a multiplicative hash;
  // callers make sure i + 4 <= n.
  auto hashAt = [&](size_t i) {
    uint32_t v;
    std::memcpy(&v, data.data() + i, 4);
    return static_cast<size_t>((v * 2654435761u) >> (32 - kHashBits));
  };
  // The last three positions have no four bytes to hash and stay out of the chains.
  auto insert = [&](size_t i) {
    if (i + 4 > n) return;
    size_t h = hashAt(i);
    previous[i % previous.size()] = head[h];
    head[h] = static_cast<int64_t>(i);
  };
  // from lies before at, so a match may run into the bytes being matched, which the byte-by-byte
  // copy reproduces.
  auto matchLength = [&](size_t at, size_t from) {
    size_t limit = std::min(kMaxLength, n - at);
    size_t length = 0;
    while (length < limit && data[from + length] == data[at + length]) ++length;
    return length;
  };
  uint64_t lastDistance = 0;
  // The same encoding as TokenWriter::Copy with the Auto form and no forced extension.
  auto emitCopy = [&](size_t length, uint64_t distance) {
    size_t lf = length - 4;
    uint64_t field = distance - 1;
    unsigned mode = distance == lastDistance + 1 ? 3 : field < 0x100 ? 0 : field < 0x10000 ? 1 : 2;
    bool ext = lf > 31;
    unsigned k = ((static_cast<unsigned>(lf) & 31u) << 3) | (ext ? 4u : 0u) | mode;
    if (k == 255) {
      mode = field < 0x100 ? 0 : field < 0x10000 ? 1 : 2;
      k = ((static_cast<unsigned>(lf) & 31u) << 3) | 4u | mode;
    }
    tokens.push_back(escape);
    tokens.push_back(static_cast<uint8_t>(k < escape ? k : k + 1));
    if (ext) tokens.push_back(static_cast<uint8_t>(lf >> 5));
    // mode + 1 distance bytes, none for the reuse form.
    for (unsigned i = 0; i < (mode == 3 ? 0u : mode + 1); ++i) tokens.push_back(static_cast<uint8_t>(field >> (8 * i)));
    lastDistance = distance;
  };
  size_t i = 0;
  while (i < n) {
    size_t bestLength = 0;
    uint64_t bestDistance = 0;
    if (i + 4 <= n) {
      // The reuse distance is tried first because its token is only two bytes long.
      uint64_t reuse = lastDistance + 1;
      if (reuse <= i) {
        size_t length = matchLength(i, i - static_cast<size_t>(reuse));
        if (length >= 4) {
          bestLength = length;
          bestDistance = reuse;
        }
      }
      int64_t candidate = head[hashAt(i)];
      for (int depth = 0; candidate >= 0 && depth < kChainDepth; ++depth) {
        size_t from = static_cast<size_t>(candidate);
        size_t distance = i - from;
        // Stops when the ring may already hold a newer position in that slot, or when the field
        // would not fit in three bytes (above 2^24).
        if (distance >= previous.size() || distance > (size_t{1} << 24)) break;
        if (i + bestLength >= n || bestLength >= kMaxLength) break;  // nothing longer exists
        // A candidate that differs at offset bestLength cannot beat the current best, so the full
        // comparison is skipped.
        if (data[from + bestLength] == data[i + bestLength]) {
          size_t length = matchLength(i, from);
          // Longer wins; the reuse form stays when it is as long, as it costs fewer bytes.
          if (length > bestLength) {
            bestLength = length;
            bestDistance = distance;
          }
        }
        candidate = previous[from % previous.size()];
      }
    }
    // Token bytes: 2 for a reuse, otherwise escape, code and one to three distance bytes, so 3, 4
    // or 5; the extension byte is not counted.
    size_t cost = bestDistance == lastDistance + 1 ? 2 : 3 + (bestDistance - 1 >= 0x100) + (bestDistance - 1 >= 0x10000);
    // A copy is taken when it is at least as long as its token: distance 300 costs 4, so a 4-byte
    // match is copied (4 > 3).
    if (bestLength >= 4 && bestLength > cost - 1) {
      emitCopy(bestLength, bestDistance);
      // Every copied position joins the chains so that later matches can point into it.
      for (size_t j = 0; j < bestLength; ++j) insert(i + j);
      i += bestLength;
    } else {
      tokens.push_back(data[i]);
      if (data[i] == escape) tokens.push_back(escape);
      insert(i);
      ++i;
    }
  }
  // The same layout as TokenWriter::Block: unpacked size, block size counting these 9 bytes,
  // escape byte, tokens.
  std::vector<uint8_t> block;
  block.reserve(tokens.size() + 9);
  Append32(&block, static_cast<uint32_t>(n));
  Append32(&block, static_cast<uint32_t>(tokens.size() + 9));
  block.push_back(escape);
  block.insert(block.end(), tokens.begin(), tokens.end());
  return block;
}

// --- Archives ---------------------------------------------------------------------------------

std::vector<uint8_t> ScrambleArchive(const std::vector<uint8_t>& plain, const ArchiveLayout& layout) {
  // Versions below 5 XOR the whole file as one stream from key position 0.
  std::vector<uint8_t> out = plain;
  if (layout.version < 5) {
    XorAt(&out, 0, out.size(), 0, layout.key);
    return out;
  }
  // Version 5: header from 0, table block from 0, each file's stored bytes from its unpacked
  // size; anything else (padding) at its offset in the file.
  std::vector<bool> done(out.size(), false);
  // done makes each byte XORed only once, so where regions overlap the first call to claim a byte
  // sets its key position; the end is clipped to the file size.
  auto mark = [&](size_t start, size_t length, uint64_t keyPosition) {
    size_t end = std::min(out.size(), start + length);
    for (size_t i = start; i < end; ++i) {
      if (done[i]) continue;
      out[i] ^= layout.key[(keyPosition + (i - start)) % 12];
      done[i] = true;
    }
  };
  mark(0, layout.headerSize, 0);
  mark(layout.tableOffset, layout.tableSize, 0);
  for (const auto& e : layout.entries) {
    // A file's data starts at key position unpacked size modulo 12: an unpacked size of 14 starts
    // at key[2].
    if (!e.isDirectory) mark(e.data, e.storedSize, e.unpackedSize);
  }
  // Bytes in no region (padding) use their absolute offset as the key position.
  for (size_t i = 0; i < out.size(); ++i) {
    if (!done[i]) out[i] ^= layout.key[i % 12];
  }
  return out;
}

PackedArchive PackArchive(const std::vector<ArchiveFile>& files, const ArchiveOptions& options) {
  const int version = options.version;
  const int charClass = ClassOf(options);
  // The four extra header bytes in version 4 and up hold the code page; the four extra entry bytes
  // in version 2 and up hold the stored size.
  const size_t headerSize = version >= 4 ? 28 : 24;
  const size_t entrySize = version >= 2 ? 44 : 40;

  // The tree, children in the order given.
  std::deque<Node> nodes;
  // A deque keeps element addresses valid on emplace_back, so the Node pointers taken here stay
  // good as the tree grows.
  nodes.emplace_back();
  Node* root = &nodes.front();
  root->isDirectory = true;
  // Only directories with the same name are merged; a file name always gets a new node, so a
  // repeated file path yields two entries.
  auto child = [&](Node* parent, const std::string& name, bool directory) -> Node* {
    for (Node* c : parent->children) {
      if (c->name == name && c->isDirectory == directory && directory) return c;
    }
    nodes.emplace_back();
    Node* node = &nodes.back();
    node->name = name;
    node->isDirectory = directory;
    node->parent = parent;
    parent->children.push_back(node);
    return node;
  };
  for (const ArchiveFile& f : files) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Splits on '/' and drops empty parts, so "a//b/" gives a and b; the loop ends when start
    // passes the end.
    while (start <= f.path.size()) {
      size_t slash = f.path.find('/', start);
      if (slash == std::string::npos) slash = f.path.size();
      if (slash > start) parts.push_back(f.path.substr(start, slash - start));
      start = slash + 1;
    }
    if (parts.empty()) continue;
    Node* at = root;
    // Directories that are not listed themselves are created here, and their file stays null.
    for (size_t i = 0; i + 1 < parts.size(); ++i) at = child(at, parts[i], true);
    Node* leaf = child(at, parts.back(), f.isDirectory);
    // For a merged directory the last listing wins and supplies its times.
    leaf->file = &f;
  }

  // File-table positions: each directory's children together; directory-table positions in the
  // same breadth-first order, the root first.
  std::vector<Node*> order;  // entries in file-table order
  std::vector<Node*> dirs{root};
  // Breadth-first with dirs growing while it is read, hence the index loop: if the root holds
  // directory a and file x, a gets file position 0, x gets entrySize, and a gets directory
  // position 16.
  for (size_t d = 0; d < dirs.size(); ++d) {
    dirs[d]->dirPosition = d * 16;
    for (Node* c : dirs[d]->children) {
      // A directory's children are consecutive, so its directory entry needs only the first child
      // and a count.
      c->filePosition = order.size() * entrySize;
      order.push_back(c);
      if (c->isDirectory) dirs.push_back(c);
    }
  }

  // Name table.
  std::vector<uint8_t> names;
  std::map<const Node*, size_t> nameAt;
  // Each record holds a 16-bit count of 4-byte words, a 16-bit byte sum of the uppercased name,
  // the uppercased name zero-padded, then the name as given with a NUL.
  for (Node* node : order) {
    nameAt[node] = names.size();
    std::string upper = ArchiveUpperName(node->name, charClass);
    size_t n = upper.size();
    // Always at least one byte over the name, so a zero follows: a length of 3 pads to 4 and a
    // length of 4 pads to 8.
    size_t padded = (n / 4 + 1) * 4;
    uint16_t parity = 0;
    for (unsigned char c : upper) parity = static_cast<uint16_t>(parity + c);
    size_t at = names.size();
    names.resize(at + 4 + padded, 0);
    Put16(&names, at, static_cast<uint32_t>(padded / 4));
    Put16(&names, at + 2, parity);
    std::memcpy(names.data() + at + 4, upper.data(), n);
    // The name as given is not padded, so the next record may start at any offset.
    names.insert(names.end(), node->name.begin(), node->name.end());
    names.push_back(0);
  }

  // File data.
  struct Stored {
    std::vector<uint8_t> bytes;
    bool compressed = false;
  };
  std::map<const Node*, Stored> stored;
  std::vector<uint8_t> data;
  std::map<const Node*, size_t> dataAt;
  for (Node* node : order) {
    if (node->isDirectory) continue;
    const ArchiveFile& f = *node->file;
    Stored s;
    Storage storage = f.storage == Storage::Auto ? options.storage : f.storage;
    // Versions below 2 always store the contents raw; from version 2 a prebuilt block is stored as
    // it is.
    if (version >= 2 && !f.block.empty()) {
      s.bytes = f.block;
      s.compressed = true;
    } else if (version >= 2 && storage != Storage::Stored) {
      std::vector<uint8_t> block = CompressBlock(f.contents, options.escapeByte);
      // Compressed always keeps the block; any other storage except Stored keeps it only when it
      // is smaller than the contents.
      if (storage == Storage::Compressed || block.size() < f.contents.size()) {
        s.bytes = std::move(block);
        s.compressed = true;
      }
    }
    if (!s.compressed) s.bytes = f.contents;
    // Offsets relative to the start of the data area.
    dataAt[node] = data.size();
    data.insert(data.end(), s.bytes.begin(), s.bytes.end());
    stored[node] = std::move(s);
  }

  // Table block: names, file table, directory table.
  const size_t fileTable = names.size();
  // The table block holds names from 0, the file table right after them, then 16-byte directory
  // entries.
  const size_t dirTable = fileTable + order.size() * entrySize;
  const size_t tableSize = dirTable + dirs.size() * 16;
  std::vector<uint8_t> table(tableSize, 0);
  std::memcpy(table.data(), names.data(), names.size());
  for (Node* node : order) {
    size_t at = fileTable + node->filePosition;
    const ArchiveFile* f = node->file;
    Put32(&table, at, static_cast<uint32_t>(nameAt[node]));
    // Directories get 0x10 and files 0x20 in the second field.
    Put32(&table, at + 4, node->isDirectory ? 0x10u : 0x20u);
    // Directories created only as path parts have no file and get zero times.
    Put64(&table, at + 8, f != nullptr ? f->creationTime : 0);
    Put64(&table, at + 16, f != nullptr ? f->accessTime : 0);
    Put64(&table, at + 24, f != nullptr ? f->lastWriteTime : 0);
    if (node->isDirectory) {
      Put32(&table, at + 32, static_cast<uint32_t>(node->dirPosition));
      Put32(&table, at + 36, 0);
      if (entrySize == 44) Put32(&table, at + 40, 0xFFFFFFFFu);
    } else {
      const Stored& s = stored[node];
      Put32(&table, at + 32, static_cast<uint32_t>(dataAt[node]));
      // The unpacked size always comes from contents, also when a prebuilt block is stored; the
      // stored size is all ones for raw data.
      Put32(&table, at + 36, static_cast<uint32_t>(f->contents.size()));
      if (entrySize == 44) Put32(&table, at + 40, s.compressed ? static_cast<uint32_t>(s.bytes.size()) : 0xFFFFFFFFu);
    }
  }
  for (Node* dir : dirs) {
    size_t at = dirTable + dir->dirPosition;
    Put32(&table, at, 0);
    // Each directory entry holds zero, the parent's position (all ones for the root), the child
    // count and the first child's file-table offset, which is 0 when there are no children.
    Put32(&table, at + 4, dir->parent == nullptr ? 0xFFFFFFFFu : static_cast<uint32_t>(dir->parent->dirPosition));
    Put32(&table, at + 8, static_cast<uint32_t>(dir->children.size()));
    Put32(&table, at + 12, dir->children.empty() ? 0u : static_cast<uint32_t>(dir->children.front()->filePosition));
  }

  // The file: header, padding, then table and data in the chosen order.
  PackedArchive packed;
  ArchiveLayout& layout = packed.layout;
  layout.version = version;
  layout.key = options.key == ArchiveKeyChoice::Primary    ? archive_key::kPrimaryKey
               : options.key == ArchiveKeyChoice::Fallback ? archive_key::kFallbackKey
                                                          : options.rawKey;
  layout.headerSize = headerSize;
  size_t body = headerSize + options.padding;
  // tableFirst puts the table right after the padding and the data after it; otherwise the data
  // comes first.
  layout.tableOffset = options.tableFirst ? body : body + data.size();
  layout.dataStart = options.tableFirst ? body + tableSize : body;
  layout.tableSize = tableSize;
  layout.fileTable = layout.tableOffset + fileTable;
  layout.dirTable = layout.tableOffset + dirTable;
  // The root is at directory position 0, so its entry starts the directory table.
  layout.rootDirEntry = layout.dirTable;
  std::vector<uint8_t>& plain = packed.plain;
  // Zero-filled, so the padding is zero before it is scrambled.
  plain.assign(body + tableSize + data.size(), 0);
  Put16(&plain, 0, 0x5844);
  Put16(&plain, 2, static_cast<uint32_t>(version));
  Put32(&plain, 4, static_cast<uint32_t>(tableSize));
  Put32(&plain, 8, static_cast<uint32_t>(layout.dataStart));
  Put32(&plain, 12, static_cast<uint32_t>(layout.tableOffset));
  // These two header fields are relative to the table block, while the layout holds absolute
  // offsets.
  Put32(&plain, 16, static_cast<uint32_t>(fileTable));
  Put32(&plain, 20, static_cast<uint32_t>(dirTable));
  if (version >= 4) Put32(&plain, 24, options.codePage);
  std::memcpy(plain.data() + layout.tableOffset, table.data(), tableSize);
  if (!data.empty()) std::memcpy(plain.data() + layout.dataStart, data.data(), data.size());
  for (Node* node : order) {
    ArchiveEntryLayout e;
    std::string path = node->name;
    // Rebuilds the path from the parents without the root, so it has single slashes whatever the
    // input had.
    for (Node* p = node->parent; p != nullptr && p != root; p = p->parent) path = p->name + "/" + path;
    e.path = path;
    e.isDirectory = node->isDirectory;
    e.fileEntry = layout.fileTable + node->filePosition;
    e.nameEntry = layout.tableOffset + nameAt[node];
    if (node->isDirectory) {
      e.dirEntry = layout.dirTable + node->dirPosition;
    } else {
      const Stored& s = stored[node];
      e.compressed = s.compressed;
      e.data = layout.dataStart + dataAt[node];
      e.storedSize = s.bytes.size();
      e.unpackedSize = static_cast<uint32_t>(node->file->contents.size());
    }
    layout.entries.push_back(e);
  }
  // plain keeps the unscrambled file next to the scrambled bytes.
  packed.bytes = ScrambleArchive(plain, layout);
  return packed;
}

// --- Folders ----------------------------------------------------------------------------------

namespace {

uint64_t FileTimeOf(const struct timespec& t) {
  // Seconds are shifted by a fixed offset and scaled to 100-nanosecond ticks; a negative result
  // becomes zero.
  int64_t ticks = (static_cast<int64_t>(t.tv_sec) + 11644473600ll) * 10000000ll + t.tv_nsec / 100;
  return ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
}

void Walk(const std::filesystem::path& folder, const std::string& prefix, std::vector<ArchiveFile>* out) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // Sorted byte-wise so that the order does not depend on the directory listing, and each
  // directory comes before its contents.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::filesystem::path full = folder / name;
    struct stat st;
    // stat follows symbolic links; entries it fails on are skipped, as are entries that are
    // neither directories nor regular files.
    if (stat(full.c_str(), &st) != 0) continue;
    ArchiveFile f;
    f.path = prefix + name;
    f.creationTime = FileTimeOf(st.st_ctim);
    f.accessTime = FileTimeOf(st.st_atim);
    f.lastWriteTime = FileTimeOf(st.st_mtim);
    if (S_ISDIR(st.st_mode)) {
      f.isDirectory = true;
      out->push_back(std::move(f));
      Walk(full, prefix + name + "/", out);
    } else if (S_ISREG(st.st_mode)) {
      std::ifstream in(full, std::ios::binary);
      // A file that cannot be opened gives empty contents.
      f.contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      out->push_back(std::move(f));
    }
  }
}

}  // namespace

std::vector<ArchiveFile> ReadFolder(const std::string& folder) {
  std::vector<ArchiveFile> files;
  Walk(folder, "", &files);
  return files;
}

// Checks run in this order: folder, version, names, total size, then the archive is built and
// written; error is set only when it is non-null.
bool PackFolder(const std::string& folder, const std::string& output, const ArchiveOptions& options,
                std::string* error) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    if (error != nullptr) *error = folder + " is not a folder";
    return false;
  }
  if (options.version < 0 || options.version > 5) {
    if (error != nullptr) *error = "the version must be 0 to 5";
    return false;
  }
  std::vector<ArchiveFile> files = ReadFolder(folder);
  // A name whose last byte is a lead byte of the archive's character set would swallow the
  // separator after it, and everything below it could never be found: refuse such names.
  const int charClass = ClassOf(options);
  // Walks each path in character steps, so a trail byte is never taken for a separator or a lead
  // byte.
  for (const ArchiveFile& f : files) {
    size_t i = 0;
    while (i < f.path.size()) {
      const auto c = static_cast<uint8_t>(f.path[i]);
      if (c == '/') {
        ++i;
      } else if (LeadByte(c, charClass)) {
        if (i + 1 >= f.path.size() || f.path[i + 1] == '/') {
          if (error != nullptr) *error = f.path + ": the name ends in half a double-byte character";
          return false;
        }
        i += 2;
      } else {
        ++i;
      }
    }
  }
  uint64_t total = 0;
  // Only raw contents count; ReadFolder sets no prebuilt blocks.
  for (const ArchiveFile& f : files) total += f.contents.size();
  if (total > 0x7FFFFFFFu) {
    if (error != nullptr) *error = "an archive holds less than 2 GiB";
    return false;
  }
  PackedArchive packed = PackArchive(files, options);
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(packed.bytes.data()), static_cast<std::streamsize>(packed.bytes.size()));
  // A failed open or write shows in the stream state and is reported as a write error.
  if (!out) {
    if (error != nullptr) *error = "cannot write " + output;
    return false;
  }
  return true;
}

}  // namespace testdata
