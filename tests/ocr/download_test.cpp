/*
 * Checks download_file and ensure_model_files against the local HTTPS server. A finished download
 * appears under its final name with no temporary file left, refused requests leave no file at all,
 * and a stalled transfer keeps its partial ".part" file. The model setup fetches only missing
 * files, stops at the first failure and continues from that file on the next run. The first path
 * segment names the server case under test, and the server's request log shows what was fetched.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/test_env.hpp"
#include "download_server.hpp"
#include "ocr/download.hpp"
#include "ocr/model_files.hpp"

namespace {

namespace fs = std::filesystem;
using fgtest::read_all;

// Trusts the server's own certificate and shortens the stall timeout to one second so the stall
// test ends quickly.
fg::DownloadOptions trusting(const fgtest::HttpsServer& server) {
    fg::DownloadOptions options;
    options.ca_file = server.ca();
    options.connect_timeout = std::chrono::seconds(5);
    options.stall_timeout = std::chrono::seconds(1);
    return options;
}

// 300000 bytes of the pattern i x 7, truncated to a char, so any lost or shifted byte changes the
// comparison.
std::string big_body() {
    std::string body(300000, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
    return body;
}

TEST(OcrDownload, FileArrivesUnderItsNameWithoutTheTemporary) {
    auto dir = fgtest::temp_dir("dl");
    fgtest::HttpsServer server(dir / "server");
    server.put("a/encoder_model.onnx", big_body());
    auto dest = dir / "encoder_model.onnx";
    auto done = fg::download_file(server.base("ok") + "/a/encoder_model.onnx", dest, trusting(server));
    ASSERT_TRUE(done) << done.error();
    EXPECT_EQ(read_all(dest), big_body());
    // The temporary name swaps the extension for ".part", and it must be gone once the file is
    // complete.
    EXPECT_FALSE(fs::exists(dir / "encoder_model.part"));

    // An HTTPS redirect is followed.
    auto again = dir / "vocab.txt";
    server.put("a/vocab.txt", "a\nb\n");
    ASSERT_TRUE(fg::download_file(server.base("redirect") + "/a/vocab.txt", again, trusting(server)));
    EXPECT_EQ(read_all(again), "a\nb\n");
}

TEST(OcrDownload, RefusedRequestsLeaveNoFiles) {
    auto dir = fgtest::temp_dir("dl");
    fgtest::HttpsServer server(dir / "server");
    server.put("a/vocab.txt", "a\n");
    struct Case {
        std::string url;
        bool trust;
        std::string error_part;
    };
    const Case cases[] = {
        {server.base("ok") + "/a/missing.onnx", true, "http status: 404"},
        {server.base("insecure") + "/a/vocab.txt", true, "Protocol \"http\" not supported"},  // redirect to plain http
        {server.base("ok") + "/a/vocab.txt", false, "certificate"},  // not in the system's store
        {"http://127.0.0.1:9/a/vocab.txt", true, "Protocol \"http\" not supported"},
    };
    for (const auto& c : cases) {
        auto dest = dir / "vocab.txt";
        // Without a CA file the self-signed certificate is not trusted, so the connection fails
        // with a certificate error.
        auto options = c.trust ? trusting(server) : fg::DownloadOptions{};
        auto done = fg::download_file(c.url, dest, options);
        ASSERT_FALSE(done) << c.url;
        EXPECT_NE(done.error().find(c.error_part), std::string::npos) << c.url << ": " << done.error();
        // Each refusal leaves neither the target nor its temporary file behind.
        EXPECT_FALSE(fs::exists(dest)) << c.url;
        EXPECT_FALSE(fs::exists(dir / "vocab.part")) << c.url;
    }
    // The 404 text is matched exactly here, not only as a part.
    EXPECT_EQ(fg::download_file(server.base("ok") + "/a/missing.onnx", dir / "x.onnx", trusting(server)).error(),
              "http status: 404");
}

TEST(OcrDownload, StalledTransferIsGivenUpAndKeepsItsPartialFile) {
    auto dir = fgtest::temp_dir("dl");
    fgtest::HttpsServer server(dir / "server");
    server.put("a/decoder_model.onnx", big_body());
    auto dest = dir / "decoder_model.onnx";
    auto start = std::chrono::steady_clock::now();
    auto done = fg::download_file(server.base("stall-decoder_model.onnx") + "/a/decoder_model.onnx", dest,
                                  trusting(server));
    ASSERT_FALSE(done);
    // The one-second stall timeout must end the wait; 20 seconds is a loose bound.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_FALSE(fs::exists(dest));
    // The partial file keeps exactly the first 150000 bytes, half of the body, while the final
    // name is not created.
    EXPECT_EQ(read_all(dir / "decoder_model.part"), big_body().substr(0, 150000));
}

TEST(OcrDownload, UnwritableTemporaryFileGivesTheSystemsText) {
    auto dir = fgtest::temp_dir("dl");
    fgtest::HttpsServer server(dir / "server");
    server.put("a/vocab.txt", "a\n");
    auto done = fg::download_file(server.base("ok") + "/a/vocab.txt", dir / "no-such-folder" / "vocab.txt",
                                  trusting(server));
    ASSERT_FALSE(done);
    // The temporary file cannot be created in a missing folder, and the system's text is returned
    // as is.
    EXPECT_EQ(done.error(), "No such file or directory");
}

void put_models(const fgtest::HttpsServer& server) {
    server.put("a/encoder_model.onnx", "encoder bytes");
    server.put("a/decoder_model.onnx", big_body());
    server.put("a/vocab.txt", "[PAD]\n");
    server.put("b/comic-text-detector.onnx", "detector bytes");
}

// Recognition files come from /a and the detector from /b, both under the same mode.
fg::ModelSources sources(const fgtest::HttpsServer& server, const std::string& mode) {
    return {server.base(mode) + "/a", server.base(mode) + "/b", trusting(server)};
}

TEST(OcrModelFiles, OnlyMissingFilesAreFetchedEachFromItsRepository) {
    auto dir = fgtest::temp_dir("dl");
    fgtest::HttpsServer server(dir / "server");
    put_models(server);
    auto models = dir / "models";
    fs::create_directories(models);
    // Every listed model file already exists, so no request is made.
    for (const auto& f : fg::kModelFiles) std::ofstream(models / f.name) << "present";

    ASSERT_TRUE(fg::ensure_model_files(models, sources(server, "ok")));
    EXPECT_TRUE(server.requests().empty());

    fs::remove(models / "comic-text-detector.onnx");
    ASSERT_TRUE(fg::ensure_model_files(models, sources(server, "ok")));
    EXPECT_EQ(server.requests(), std::vector<std::string>{"/ok/b/comic-text-detector.onnx"});
    EXPECT_EQ(read_all(models / "comic-text-detector.onnx"), "detector bytes");
    EXPECT_EQ(read_all(models / "vocab.txt"), "present");
}

TEST(OcrModelFiles, LostConnectionKeepsFinishedFilesAndTheNextRunResumesWithTheFailedOne) {
    auto dir = fgtest::temp_dir("dl");
    fgtest::HttpsServer server(dir / "server");
    put_models(server);
    auto models = dir / "models";
    fs::create_directories(models);

    // The cut mode ends the decoder transfer early. The encoder before it is kept, the decoder
    // leaves only its shorter .part file, and the files after it are not requested, giving two
    // requests.
    auto failed = fg::ensure_model_files(models, sources(server, "cut-decoder_model.onnx"));
    ASSERT_FALSE(failed);
    EXPECT_FALSE(failed.error().empty());
    EXPECT_EQ(read_all(models / "encoder_model.onnx"), "encoder bytes");
    EXPECT_FALSE(fs::exists(models / "decoder_model.onnx"));
    EXPECT_TRUE(fs::exists(models / "decoder_model.part"));
    EXPECT_LT(fs::file_size(models / "decoder_model.part"), big_body().size());
    EXPECT_FALSE(fs::exists(models / "vocab.txt"));  // nothing after the first failure
    EXPECT_EQ(server.requests().size(), 2u);

    // The next run skips the encoder already present and asks for the rest in order, starting with
    // the decoder, whose .part file gives way to the complete file.
    ASSERT_TRUE(fg::ensure_model_files(models, sources(server, "ok")));
    auto log = server.requests();
    EXPECT_EQ(std::vector<std::string>(log.begin() + 2, log.end()),
              (std::vector<std::string>{"/ok/a/decoder_model.onnx", "/ok/a/vocab.txt",
                                        "/ok/b/comic-text-detector.onnx"}));
    EXPECT_EQ(read_all(models / "decoder_model.onnx"), big_body());
    EXPECT_FALSE(fs::exists(models / "decoder_model.part"));
}

TEST(OcrModelFiles, TemporaryNameReplacesTheExtensionAndDefaultsUseTheBuiltInAddresses) {
    // Only the last extension is replaced, and the hyphenated name keeps its stem whole.
    EXPECT_EQ(fg::partial_download_path("/m/encoder_model.onnx"), fs::path("/m/encoder_model.part"));
    EXPECT_EQ(fg::partial_download_path("/m/vocab.txt"), fs::path("/m/vocab.part"));
    EXPECT_EQ(fg::partial_download_path("/m/comic-text-detector.onnx"), fs::path("/m/comic-text-detector.part"));
    auto defaults = fg::default_model_sources();
    EXPECT_TRUE(defaults.recognition_base.ends_with("/manga-ocr-onnx/resolve/main"));
    EXPECT_TRUE(defaults.detector_base.ends_with("/comic-text-detector-onnx/resolve/main"));
    EXPECT_TRUE(defaults.recognition_base.starts_with("https://"));
    // By default no CA file is set, so the system's certificate store decides trust.
    EXPECT_FALSE(defaults.download.ca_file);
    // models_folder must return an existing directory named models.
    auto models = fg::models_folder();
    ASSERT_TRUE(models) << models.error();
    EXPECT_TRUE(fs::is_directory(*models));
    EXPECT_EQ(models->filename(), "models");
}

}  // namespace
