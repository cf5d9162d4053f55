/*
 * Fetches pictures by address, looking in a disk cache first and then on the network. The SHA-256
 * of the address gives the file name, so the same address finds the same file on each run. Cached
 * and downloaded bytes go through the same decoder, and a download is stored only after it has
 * decoded. Failures are silent: the callback is simply not called. The _alive token drops answers
 * that arrive after the fetcher is destroyed.
 */
#include "platform/ports/image_fetcher.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/log/log.h"
#include "platform/ports/http_client.h"
#include "platform/resources/resources.h"
#include "platform/resources/texture.h"
#include "platform/scene/world.h"

namespace crease {

namespace {

// The SHA-256 round constants. Changing one would change every cache file name, and pictures
// already stored would no longer be found.
constexpr std::array<uint32_t, 64> kK = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must stay between 1 and 31, because shifting a 32-bit value by 32 is undefined. The callers
// pass fixed amounts from 2 to 25.
uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Largest picture side accepted from the network: keeps a hostile header from asking for a
// huge allocation.
constexpr int kMaxSide = 4096;

// False means the file could not be opened. An empty file still gives true, and it is left to the
// decoder to reject it.
bool ReadWhole(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Written to a temporary name, then renamed: a half-written file never answers as a picture.
void WriteCache(const std::string& dir, const std::string& name, const std::string& bytes) {
  // The error is not looked at here: if the folder could not be made, opening the temporary file
  // fails and nothing is cached.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::string final = dir + "/" + name;
  const std::string temp = final + ".tmp";
  {
    // The inner block closes the stream, and so flushes it, before the rename below.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return;
  }
  std::filesystem::rename(temp, final, ec);
  if (ec) std::filesystem::remove(temp, ec);
}

}  // namespace

// Pads the message to whole 64-byte blocks, mixes each block into the eight state words, and
// prints those words as hex.
std::string Sha256Hex(const std::string& data) {
  uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::string msg = data;
  // The length is that of the data before padding. Three bytes become 4 with the 0x80 mark, 56
  // with zeros and 64 with the length. A 56-byte message has no room left for the length and grows
  // to 128, two blocks.
  const uint64_t bits = static_cast<uint64_t>(data.size()) * 8;
  msg.push_back(static_cast<char>(0x80));
  while (msg.size() % 64 != 56) msg.push_back('\0');
  for (int i = 7; i >= 0; --i) msg.push_back(static_cast<char>((bits >> (i * 8)) & 0xff));
  for (size_t chunk = 0; chunk < msg.size(); chunk += 64) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i) {
      const auto* p = reinterpret_cast<const unsigned char*>(msg.data() + chunk + static_cast<size_t>(i) * 4);
      // Words are read most significant byte first, whatever the machine's own order. The unsigned
      // bytes keep values above 0x7f from being sign-extended.
      w[i] = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    }
    for (int i = 16; i < 64; ++i) {
      const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      // Sums here and in the rounds are meant to wrap at 32 bits, so the types must stay uint32_t.
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < 64; ++i) {
      const uint32_t S1 = Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25);
      const uint32_t ch = (e & f) ^ (~e & g);
      const uint32_t t1 = hh + S1 + ch + kK[static_cast<size_t>(i)] + w[i];
      const uint32_t S0 = Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22);
      const uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
      const uint32_t t2 = S0 + maj;
      // The shift runs from the last word back, so each value is copied before it is overwritten;
      // e needs the old d, and a is set last.
      hh = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += hh;
  }
  char out[65];
  // Each call writes eight digits and a terminator, which the next call overwrites. The last
  // terminator lands in out[64], hence the 65 bytes.
  for (int i = 0; i < 8; ++i) std::snprintf(out + i * 8, 9, "%08x", h[i]);
  return std::string(out, 64);
}

// ClearCache recognises files by this ending, so the two must change together.
std::string ImageCacheFileName(const std::string& url) { return Sha256Hex(url) + ".img"; }

std::shared_ptr<const Texture> DecodePicture(const std::string& bytes, const std::string& name) {
  return DecodeTexture(bytes, name, kMaxSide);
}

HttpImageFetcher::HttpImageFetcher(World& world, std::shared_ptr<HttpClient> http, std::string cacheDir,
                                   size_t maxBytes)
    : _world(world), _http(std::move(http)), _cacheDir(std::move(cacheDir)), _maxBytes(maxBytes) {}

// A cached file that is missing or does not decode falls through to a download, which then
// replaces it.
void HttpImageFetcher::Fetch(const std::string& url, bool useCache, Done done) {
  const std::string name = ImageCacheFileName(url);
  if (useCache && !_cacheDir.empty()) {
    std::string bytes;
    if (ReadWhole(_cacheDir + "/" + name, bytes)) {
      if (auto picture = DecodePicture(bytes, name)) {
        // Answers in a later frame all the same, as a download would.
        if (done) {
          std::weak_ptr<bool> alive = _alive;
          _world.Invoke(0, [alive, done = std::move(done), picture] {
            if (!alive.expired()) done(picture);
          });
        }
        return;
      }
    }
  }
  if (!_http || !IsFetchableUrl(url)) return;
  HttpRequest request;
  request.Url = url;
  request.MaxBytes = _maxBytes;
  request.TimeoutSeconds = 15;
  std::weak_ptr<bool> alive = _alive;
  // An empty folder tells the answer not to store anything. It is copied so that the callback
  // needs no access to the fetcher.
  const std::string dir = useCache ? _cacheDir : std::string();
  _http->Send(std::move(request), [alive, done = std::move(done), dir, name](HttpResponse response) {
    if (alive.expired() || !response.Ok()) return;
    // Decoded before caching, so bytes that are not a picture, such as an error page, never reach
    // the disk.
    auto picture = DecodePicture(response.Body, name);
    if (!picture) return;
    if (!dir.empty()) WriteCache(dir, name, response.Body);
    if (done) done(picture);
  });
}

void HttpImageFetcher::ClearCache() {
  if (_cacheDir.empty()) return;
  std::error_code ec;
  // Only the fetcher's own files go: the folder may be shared with nothing else by mistake.
  for (const auto& entry : std::filesystem::directory_iterator(_cacheDir, ec)) {
    const std::string file = entry.path().filename().string();
    // Includes temporary files left behind by an interrupted write.
    if (file.size() > 4 && (file.ends_with(".img") || file.ends_with(".img.tmp"))) std::filesystem::remove(entry.path(), ec);
  }
}

void SimulatedImageFetcher::Fetch(const std::string& url, bool useCache, Done done) {
  // Recorded before the lookup, so requests for addresses that are not served are listed too.
  Requests.push_back({url, useCache});
  auto it = _served.find(url);
  if (it == _served.end() || !done) return;
  std::weak_ptr<bool> alive = _alive;
  // The picture is captured now, so a later Serve for the same address does not change this
  // answer.
  _world.Invoke(0, [alive, done = std::move(done), picture = it->second] {
    if (!alive.expired()) done(picture);
  });
}

}  // namespace crease
