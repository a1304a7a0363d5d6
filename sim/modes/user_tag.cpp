/*
 * Hashes a user id and spells the first four digest bytes in hex after a fixed prefix.
 */
#include "sim/modes/user_tag.h"

#include <openssl/evp.h>

std::string UserTag(std::string_view userId) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // A failed digest gives a fixed tag, never the id.
  if (EVP_Digest(userId.data(), userId.size(), digest, &size, EVP_sha256(), nullptr) != 1 || size < 4) {
    return "u:?";
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string tag = "u:";
  for (unsigned int i = 0; i < 4; ++i) {
    tag.push_back(kHex[digest[i] >> 4]);
    tag.push_back(kHex[digest[i] & 15]);
  }
  return tag;
}
