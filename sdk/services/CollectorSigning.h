// What makes a request body acceptable to the analytics collector: the JSON text gzip-compressed, and the
// signature of exactly those bytes, base64(HMAC-SHA256(body, secret key)), sent as the Authorization header.
#pragma once

#include <string>
#include <string_view>

namespace Quillfen::SDK::Services {

// `text` as one gzip member (what "Content-Encoding: gzip" announces).
std::string GzipCompress(std::string_view text);

// base64 of the HMAC-SHA256 of `body` keyed with `secretKey`.
std::string SignBody(std::string_view body, std::string_view secretKey);

}  // namespace Quillfen::SDK::Services
