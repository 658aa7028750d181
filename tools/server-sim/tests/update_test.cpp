// The update service of server-sim: version list, downloads, credentials
// and download faults, over loopback.
#include <httplib.h>
#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <fstream>

#include "serversim/server_sim.h"

namespace {

using nlohmann::json;

// One-shot MD5 through OpenSSL's EVP interface, written as upper-case hex, two digits per byte;
// the hashval in the reply must use the same case for the comparison to hold.
std::string md5(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    std::string out;
    char hex[3];
    for (unsigned i = 0; i < length; ++i) {
        // Two hex digits and the terminating NUL fill the three-byte buffer.
        std::snprintf(hex, sizeof hex, "%02X", digest[i]);
        out += hex;
    }
    return out;
}

// Creates missing folders first; binary mode keeps the bytes exactly as given.
void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The request body as stations write it: LF-joined lines, numbers as strings.
std::string versionsRequest(int device) {
    return "{\n  \"projectid\":\"2\",\n  \"softwareid\":\"1\",\n  \"deviceid\":\"" +
           std::to_string(device) + "\"\n}";
}

class UpdateServiceTest : public ::testing::Test {
  protected:
    UpdateServiceTest() {
        // The explicit length of 18 keeps the embedded \0 and the \x01 after it, which a plain
        // literal would cut off at 16 bytes. The literal is split so the hex escape \x7F cannot
        // swallow the E that follows, E being a hex digit.
        write(files / "Mirandol/mirandol", std::string("\x7F"
                                                       "ELF new program\0\x01",
                                                       18));
        write(files / "Mirandol/Datenreport.fr3", "<report/>\n");
        // The second entry ends with a third, empty column; the test below shows such an entry is
        // listed with an empty url.
        write(files / "manifest.txt",
              "# test files\n"
              "Mirandol/mirandol | 1.1.5\n"
              "Mirandol/Datenreport.fr3 | 3 |\n");
    }
    // dir is declared before files, which is built from it, so dir exists by the time files is
    // initialised.
    testsupport::TempDir dir;
    std::filesystem::path files = dir / "files";
};

TEST_F(UpdateServiceTest, ListsFilesWithDigestsAndServesThem) {
    serversim::ServerSim sim(serversim::ServerSimOptions{.https = false, .updateDir = files});
    httplib::Client client("127.0.0.1", sim.httpPort());
    // The service answers under /updates/getVersions as well as /getVersions, as the cases below
    // use.
    auto res = client.Post("/updates/getVersions", versionsRequest(10234), "application/json");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    json reply = json::parse(res->body);
    EXPECT_EQ(reply["errorcode"], 0);
    ASSERT_EQ(reply["versionscount"], 2);
    const json& program = reply["versionsdata"][0];
    EXPECT_EQ(program["filename"], "Mirandol/mirandol");
    EXPECT_EQ(program["version"], "1.1.5");
    EXPECT_EQ(program["url"], "http://127.0.0.1:" + std::to_string(sim.httpPort()) + "/files");
    EXPECT_EQ(reply["versionsdata"][1]["url"], "");  // listed, but not to be downloaded

    auto file = client.Get("/files/Mirandol/mirandol");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->body.size(), 18u);
    EXPECT_EQ(md5(file->body), program["hashval"]);

    // Names that would leave the folder are not served.
    EXPECT_EQ(client.Get("/files/../files/manifest.txt")->status, 404);
    EXPECT_EQ(client.Get("/files/Mirandol/none")->status, 404);

    // A corrupt download with count 1 changes the bytes once; the next download matches the listed
    // digest again.
    sim.addFault(json{{"kind", "corrupt"}, {"op", "download"}, {"count", 1}});
    EXPECT_NE(md5(client.Get("/files/Mirandol/mirandol")->body), program["hashval"]);
    EXPECT_EQ(md5(client.Get("/files/Mirandol/mirandol")->body), program["hashval"]);
    // A cut download: half the bytes, then the connection drops.
    sim.addFault(json{{"kind", "cut"}, {"op", "download"}, {"count", 1}});
    // A cut download gives the client no response; the following download is complete again.
    EXPECT_FALSE(client.Get("/files/Mirandol/mirandol"));
    EXPECT_EQ(client.Get("/files/Mirandol/mirandol")->body.size(), 18u);

    struct Case {
        std::string body;
        int errorcode;
    };
    // Unknown device 99 gives errorcode 3, a body that is not JSON 1, and an unknown projectid 2.
    for (const Case& c :
         {Case{versionsRequest(99), 3}, Case{"not json", 1},
          Case{"{\"projectid\":\"7\",\"softwareid\":\"1\",\"deviceid\":\"10234\"}", 2}}) {
        auto refused = client.Post("/getVersions", c.body, "application/json");
        ASSERT_TRUE(refused);
        EXPECT_EQ(json::parse(refused->body)["errorcode"], c.errorcode) << c.body;
    }
    json log = sim.requests();
    // The first log entry is the first version request, its body recorded byte for byte as sent.
    EXPECT_EQ(log.front()["op"], "getversions");
    EXPECT_EQ(log.front()["body"], versionsRequest(10234));
}

TEST_F(UpdateServiceTest, CredentialsWhenConfigured) {
    serversim::ServerSim sim(serversim::ServerSimOptions{
        .https = false, .updateDir = files, .extraArgs = {"--update-auth", "kasse:geheim"}});
    httplib::Client client("127.0.0.1", sim.httpPort());
    // Both a missing and a wrong password get 401; only the configured pair gets 200.
    EXPECT_EQ(client.Post("/getVersions", versionsRequest(10234), "application/json")->status, 401);
    client.set_basic_auth("kasse", "falsch");
    EXPECT_EQ(client.Post("/getVersions", versionsRequest(10234), "application/json")->status, 401);
    client.set_basic_auth("kasse", "geheim");
    EXPECT_EQ(client.Post("/getVersions", versionsRequest(10234), "application/json")->status, 200);
}

}  // namespace
