// The update service's wire: request body byte for byte, the addresses, the
// reply read by path with its defaults, and the local names of service
// file names.
#include <gtest/gtest.h>

#include "mirandol/server/file_digest.h"
#include "mirandol/server/update_reply.h"

using namespace mirandol::server;

namespace {

// Each id is written as a JSON string, with LF line ends, a two-space indent and no newline after
// the closing brace.
TEST(UpdateRequest, BodyLinesAndAddress) {
    EXPECT_EQ(VersionsRequestBody(2, 1, 10234),
              "{\n  \"projectid\":\"2\",\n  \"softwareid\":\"1\",\n  \"deviceid\":\"10234\"\n}");
    // A negative device id keeps its minus sign.
    EXPECT_TRUE(VersionsRequestBody(2, 1, -5).ends_with("  \"deviceid\":\"-5\"\n}"));

    struct Case {
        const char* setting;
        const char* url;
    };
    for (const Case& c : {
             Case{"update.example/mirandol", "https://update.example/mirandol/getVersions"},
             Case{"update.example/mirandol/", "https://update.example/mirandol/getVersions"},
             Case{"HTTP://127.0.0.1:8080/u", "HTTP://127.0.0.1:8080/u/getVersions"},
             Case{"Https://h/", "Https://h/getVersions"},
             Case{"", "https://getVersions"},
             Case{"ftp://h", "https://ftp://h/getVersions"},
         })
        EXPECT_EQ(VersionsUrl(c.setting), c.url) << c.setting;

    // The base and the file name are joined with exactly one slash, and slashes inside the file
    // name stay as they are.
    EXPECT_EQ(DownloadUrl("http://h/files", "Mirandol/a.txt"), "http://h/files/Mirandol/a.txt");
    EXPECT_EQ(DownloadUrl("http://h/files/", "Mirandol/a.txt"), "http://h/files/Mirandol/a.txt");
    // A space becomes %20 and the percent sign becomes %25.
    EXPECT_EQ(DownloadUrl("http://h/f", "Neue Datei 100%.txt"),
              "http://h/f/Neue%20Datei%20100%25.txt");
    // Non-ASCII text is percent-encoded byte by byte from its UTF-8 form, in upper-case hex. ? and
    // # are encoded too, so they cannot start a query or a fragment.
    EXPECT_EQ(DownloadUrl("http://h/f", "Grüße?#"), "http://h/f/Gr%C3%BC%C3%9Fe%3F%23");
}

TEST(UpdateReply, ReadByPathWithDefaults) {
    // The third entry lies beyond versionscount and is never read. The numeric version 2026.5
    // arrives as text.
    auto reply = DecodeVersionsReply(R"({"errorcode":0, "versionscount":2, "versionsdata":[
        {"filename":"Mirandol/mirandol", "hashval":"ABC", "version":"1.1.5", "url":"http://h/files"},
        {"filename":"Mirandol/Hinweise.txt", "version":2026.5},
        {"filename":"not/read"}]})");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->errorcode, 0);
    EXPECT_EQ(reply->errormessage, "");
    ASSERT_EQ(reply->files.size(), 2u);  // versionscount, not the array's length
    EXPECT_EQ(reply->files[0].filename, "Mirandol/mirandol");
    EXPECT_EQ(reply->files[0].hashval, "ABC");
    EXPECT_EQ(reply->files[0].url, "http://h/files");
    // A freshly decoded file is marked needed and not ready.
    EXPECT_TRUE(reply->files[0].needed);
    EXPECT_FALSE(reply->files[0].ready);
    EXPECT_EQ(reply->files[1].hashval, "");  // missing text: empty
    EXPECT_EQ(reply->files[1].version, "2026.5");
    EXPECT_EQ(reply->files[1].url, "");

    struct Case {
        const char* text;
        int errorcode;
        const char* message;
        size_t files;
    };
    // Numbers given as strings are read ("12", "2"), and a non-numeric errorcode reads as 0.
    // versionscount is capped by the length of versionsdata, and a negative count gives no files.
    // errorcode 1e300 reads as 0, -7.0 as -7, and 99999999999 as 2147483647.
    for (const Case& c : {
             Case{R"({"errorcode":3,"errormessage":"Gerät 7 ist nicht freigeschaltet"})", 3,
                  "Gerät 7 ist nicht freigeschaltet", 0},
             Case{R"({"errorcode":"12"})", 12, "", 0},
             Case{R"({"errorcode":"x","versionscount":1})", 0, "", 0},  // no versionsdata
             Case{R"({"versionscount":"2","versionsdata":[{},{}]})", 0, "", 2},
             Case{R"({"versionscount":99999999999,"versionsdata":[{}]})", 0, "", 1},
             Case{R"({"versionscount":-1,"versionsdata":[{}]})", 0, "", 0},
             Case{R"({"errorcode":1e300})", 0, "", 0},
             Case{R"({"errorcode":-7.0})", -7, "", 0},
             Case{R"({"errorcode":99999999999})", 2147483647, "", 0},
         }) {
        auto r = DecodeVersionsReply(c.text);
        ASSERT_TRUE(r) << c.text;
        EXPECT_EQ(r->errorcode, c.errorcode) << c.text;
        EXPECT_EQ(r->errormessage, c.message) << c.text;
        EXPECT_EQ(r->files.size(), c.files) << c.text;
    }
    // Empty input, non-JSON, a truncated object, an array, a string and null all give no reply.
    for (const char* notAnObject : {"", "garbage", "[1,2]", "\"text\"", "{\"errorcode\":0", "null"})
        EXPECT_FALSE(DecodeVersionsReply(notAnObject)) << notAnObject;
}

// Only the last path component is kept. A ".." component, a leading slash, an empty last
// component, a last component of "." and an empty name are all refused. Components that merely
// contain dots, such as "..x" or "y..", pass, and a "." in the middle is not refused.
TEST(UpdateReply, LocalNamesNeverLeaveTheFolder) {
    struct Case {
        const char* filename;
        const char* local;  // nullptr: refused
    };
    for (const Case& c : {
             Case{"Mirandol/Hinweise.txt", "Hinweise.txt"},
             Case{"mirandol", "mirandol"},
             Case{"a/b/c/libVendrix.so", "libVendrix.so"},
             Case{"Mirandol/./x.txt", "x.txt"},
             Case{"..x/y..", "y.."},
             Case{"../Mirandol.ini", nullptr},
             Case{"Mirandol/../../etc/passwd", nullptr},
             Case{"/etc/passwd", nullptr},
             Case{"Mirandol/", nullptr},
             Case{"Mirandol/.", nullptr},
             Case{"..", nullptr},
             Case{"", nullptr},
         }) {
        const auto local = LocalFileName(c.filename);
        // The streamed *local runs only when the expectation fails, that is, only when local holds
        // a name.
        if (c.local)
            EXPECT_EQ(local, std::optional<std::string>(c.local)) << c.filename;
        else
            EXPECT_FALSE(local) << c.filename << " -> " << *local;
    }
    // The string is built with an explicit length so the NUL byte stays in the name; a name
    // containing a NUL is refused.
    EXPECT_FALSE(LocalFileName(std::string("a\0b", 3)));
}

// Md5Hex gives the standard MD5 digest in upper-case hex; both inputs are well-known test vectors.
TEST(UpdateDigest, UpperCaseHexOfTheContent) {
    EXPECT_EQ(Md5Hex(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(Md5Hex("The quick brown fox jumps over the lazy dog"),
              "9E107D9D372BB6826BD81D3542A419D6");
    // FileMd5 gives no value for a missing path or for a path that is not a regular file.
    EXPECT_FALSE(FileMd5("/nonexistent/file"));
    EXPECT_FALSE(FileMd5("/tmp"));  // not a regular file
}

}  // namespace
