// gzip through zlib, HMAC-SHA256 and base64 through OpenSSL.
#include "sdk/services/CollectorSigning.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

#include <stdexcept>

namespace Quillfen::SDK::Services {

// Turns a request body into the bytes and the signature that go out: GzipCompress first, then
// SignBody over its result. Both are stateless and throw std::runtime_error when the library call
// fails, so a caller gets a whole result or none.
std::string GzipCompress(std::string_view text) {
    z_stream stream{};
    // Window bits 15 + 16: a gzip header and trailer instead of the zlib ones.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: cannot start the compressor");
    // deflateBound depends on the settings made by deflateInit2, so it comes after it. With room
    // for the worst case, one deflate call with Z_FINISH is enough and no loop is needed.
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // Comes before the check of `rc`, so that the compressor's memory is freed when the function
    // throws as well.
    deflateEnd(&stream);
    if (rc != Z_STREAM_END) throw std::runtime_error("gzip: the body did not fit the compressor's bound");
    return out;
}

std::string SignBody(std::string_view body, std::string_view secretKey) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), secretKey.data(), static_cast<int>(secretKey.size()),
              reinterpret_cast<const unsigned char*>(body.data()), body.size(), digest, &length))
        throw std::runtime_error("signing: HMAC-SHA256 failed");
    // A 32-byte digest gives 4 * (34 / 3) + 1 = 45: 44 base64 characters and the terminating NUL
    // that EVP_EncodeBlock also writes. The resize below cuts the NUL off.
    std::string encoded(4 * ((length + 2) / 3) + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), digest, static_cast<int>(length));
    encoded.resize(static_cast<size_t>(written));
    return encoded;
}

}  // namespace Quillfen::SDK::Services
