// The software update against server-sim's update service over loopback
// HTTP and HTTPS: the check, the downloads and their verification, files
// put into place with backups, the operator's answers and closing. The
// clock is a ManualClock; nothing here sleeps.
#include "station/software_update.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "mirandol/server/file_digest.h"
#include "recording_view.h"
#include "serversim/server_sim.h"
#include "testsupport/test_paths.h"

namespace mirandol {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Reads the whole file in binary mode. If the file cannot be opened, the result is an empty
// string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates any missing parent folders, then truncates and writes the file, so a repeated call
// replaces its content.
void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Sorted, so comparisons do not depend on the order in which the directory lists its entries.
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Returns the permission bits, including setuid, setgid and sticky. The stat result is not
// checked, so a missing file yields 0 from the zero-initialised struct.
mode_t modeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

// The question the view must record before a new program is activated. Its lines are separated by
// bare \r characters, not \r\n.
const std::string kProgramQuestion =
    "Die automatische Systemerneuerung hat ein neues Programm geladen.\r"
    "Die neue Version hat die Nummer 1.1.5\r\r"
    "Möchten Sie die neue Version nun aktivieren?";

struct UpdateTest : ::testing::Test {
    testsupport::TempDir station;  // the program folder
    testsupport::TempDir served;   // the update service's files
    RecordingView view;
    common::ManualClock clock{common::DateTime{2024, 1, 15, 10, 0, 0}};
    // The station log lives in the program folder. logged() searches it for failure lines.
    StationLog log;
    // Created only in startService, so a test can place the served files and the manifest first.
    std::unique_ptr<serversim::ServerSim> sim;
    // SoftwareUpdate reads this through the lambda on each use, so changes a test makes between
    // checks apply to the next check.
    UpdateAccess access;
    std::unique_ptr<SoftwareUpdate> updates;

    // Creates the folders the workflow writes into and a manifest listing nothing, so a service
    // started without serve() offers no files.
    UpdateTest() {
        fs::create_directories(station / "Update");
        fs::create_directories(station / "OldVersions");
        writeFile(served / "manifest.txt", "# nothing listed\n");
        log.Open(station.path(), clock);
    }

    // The service's files ("Mirandol/<name>") and its manifest.
    void serve(const std::string& manifest,
               const std::vector<std::pair<std::string, std::string>>& files = {}) {
        for (const auto& [name, content] : files) writeFile(served / "Mirandol" / name, content);
        writeFile(served / "manifest.txt", manifest);
    }

    void startService(std::vector<std::string> extraArgs = {}, bool https = false) {
        serversim::ServerSimOptions options;
        options.https = https;
        options.updateDir = served.path();
        options.extraArgs = std::move(extraArgs);
        sim = std::make_unique<serversim::ServerSim>(options);
        // The device ID is the simulator's QLID, which appears in the getVersions request body.
        access.url = "http://127.0.0.1:" + std::to_string(sim->httpPort()) + "/updates";
        access.deviceId = sim->qlid();
        restart();
    }

    // A fresh workflow, as after a program start.
    void restart(server::TlsOptions tls = {}) {
        updates.reset();
        UpdateEnvironment env;
        env.folder = station.path();
        env.programVersion = "1.14";
        env.tls = std::move(tls);
        env.clock = &clock;
        env.log = &log;
        updates = std::make_unique<SoftwareUpdate>(view, env, [this] { return access; });
    }

    // Starts a check, then lets RunUpdates play the view's queued work until the workflow settles.
    // An ASSERT in a helper returns only from the helper, so a failure here lets the test continue
    // and its later checks fail as well.
    void check() {
        updates->CheckForUpdates();
        ASSERT_TRUE(view.RunUpdates(*updates));
    }

    // What a click on the picture does depends on Tag(). At 0 it checks again, at 1 it asks
    // whether to activate the waiting update, and at 2 it closes the program, as the tests below
    // show.
    void click() {
        updates->ImageAnimateClick();
        ASSERT_TRUE(view.RunUpdates(*updates));
    }

    std::vector<json> requestsOf(const std::string& op) {
        std::vector<json> out;
        for (const json& r : sim->requests())
            if (r["op"] == op) out.push_back(r);
        return out;
    }

    // Whether the station's log holds a failure line with `text`.
    bool logged(const std::string& text) {
        return readFile(station / StationLog::kFileName).find("FAILURE update: " + text) !=
               std::string::npos;
    }

    // The pictures are compared by name, so a failure prints readable names. The tag is checked as
    // well because it decides what a click does.
    void expectStatus(const std::string& label, UpdatePicture picture, bool hand, int tag) {
        EXPECT_EQ(view.updateStatus, label);
        EXPECT_EQ(UpdatePictureName(view.updatePicture), std::string(UpdatePictureName(picture)));
        EXPECT_EQ(view.updateHandCursor, hand);
        EXPECT_EQ(updates->Tag(), tag);
    }
};

TEST_F(UpdateTest, NothingListedIsUpToDate) {
    startService();
    access.user = "kasse";  // set, but "Update Auth" is off
    access.password = "geheim";
    // A leftover activation temp file in the program folder. CheckForUpdates removes it at once,
    // before any request is made.
    writeFile(station / ".part-Ab12Cd", "copy of an activation cut off");
    updates->CheckForUpdates();
    EXPECT_FALSE(fs::exists(station / ".part-Ab12Cd"));
    // The searching state is set synchronously. The picture offers no click (no hand cursor) until
    // the check ends.
    expectStatus("Suche nach neuen Versionen", UpdatePicture::Updating, false, 0);
    ASSERT_TRUE(view.RunUpdates(*updates));
    expectStatus("Auf Stand (1.14)", UpdatePicture::UpToDate, false, 0);

    const auto requests = requestsOf("getversions");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["method"], "POST");
    EXPECT_EQ(requests[0]["path"], "/updates/getVersions");
    // The body is compared byte for byte, including its line breaks and indentation.
    EXPECT_EQ(requests[0]["body"],
              "{\n  \"projectid\":\"2\",\n  \"softwareid\":\"1\",\n  \"deviceid\":\"" +
                  std::to_string(sim->qlid()) + "\"\n}");
    const json& headers = requests[0]["headers"];
    EXPECT_EQ(headers["Content-Type"], "application/json");
    EXPECT_EQ(headers["Accept"], "gzip,deflate");
    EXPECT_FALSE(headers.contains("Authorization"));
}

TEST_F(UpdateTest, AuthorisationOnlyWhenConfigured) {
    serve("Mirandol/Hinweise.txt | 3\n", {{"Hinweise.txt", "Neue Hinweise\n"}});
    startService({"--update-auth", "kasse:geheim"});
    // The service requires credentials. Each case sets whether Update Auth is on and which
    // password is sent, then gives the status label, the exact Authorization header expected (if
    // any) and the number of downloads.
    struct Case {
        bool auth;
        const char* password;
        const char* label;
        const char* header;  // nullptr: none
        size_t downloads;
    };
    for (const Case& c : {
             // With authorisation off, no header is sent even though a user and password are set,
             // and the service answers 401.
             Case{false, "geheim", "Fehler 401 (HTTP/1.1 401 Unauthorized)", nullptr, 0},
             Case{true, "falsch", "Fehler 401 (HTTP/1.1 401 Unauthorized)",
                  "Basic a2Fzc2U6ZmFsc2No", 0},
             Case{true, "geheim", "Auf Stand (1.14)", "Basic a2Fzc2U6Z2VoZWlt", 1},
         }) {
        sim->clearRequests();
        access.auth = c.auth;
        access.user = "kasse";
        access.password = c.password;
        check();
        EXPECT_EQ(view.updateStatus, c.label);
        // at(0) throws if the check sent no getversions request, which would fail the case.
        const json headers = requestsOf("getversions").at(0)["headers"];
        if (c.header)
            EXPECT_EQ(headers.value("Authorization", ""), c.header);
        else
            EXPECT_FALSE(headers.contains("Authorization"));
        // Downloads never carry the service's credentials.
        const auto downloads = requestsOf("download");
        EXPECT_EQ(downloads.size(), c.downloads);
        for (const json& d : downloads) EXPECT_FALSE(d["headers"].contains("Authorization"));
    }
    // The file was fetched only once, in the case with the right password, and it was put into
    // place.
    EXPECT_EQ(readFile(station / "Hinweise.txt"), "Neue Hinweise\n");
}

TEST_F(UpdateTest, MatchingLocalFileDeletesItsStaleCopy) {
    serve("Mirandol/Hinweise.txt | 3\n", {{"Hinweise.txt", "aktuell"}});
    writeFile(station / "Hinweise.txt", "aktuell");
    writeFile(station / "Update/Hinweise.txt", "veraltet");
    startService();
    check();
    // The local file already matches the served one. The stale copy in Update is deleted and
    // nothing is downloaded.
    EXPECT_FALSE(fs::exists(station / "Update/Hinweise.txt"));
    EXPECT_TRUE(requestsOf("download").empty());
    expectStatus("Auf Stand (1.14)", UpdatePicture::UpToDate, false, 0);
    ASSERT_EQ(updates->FileReport().size(), 1u);
    EXPECT_EQ(updates->FileReport()[0].state, UpdateFileState::Current);
}

TEST_F(UpdateTest, DataFileIsReplacedAtOnceWithDistinctBackups) {
    serve("Mirandol/Hinweise.txt | 2\n", {{"Hinweise.txt", "Version 2"}});
    writeFile(station / "Hinweise.txt", "Version 1");
    // Permissions other than the default are set, so the test can check that the replaced file
    // keeps them.
    fs::permissions(station / "Hinweise.txt", fs::perms(0640));
    startService();
    check();
    expectStatus("Auf Stand (1.14)", UpdatePicture::UpToDate, false, 0);
    EXPECT_EQ(readFile(station / "Hinweise.txt"), "Version 2");
    EXPECT_EQ(modeOf(station / "Hinweise.txt"), 0640u);
    // The backup name is the clock's date and time followed by the original file name.
    EXPECT_EQ(readFile(station / "OldVersions/20240115_100000_Hinweise.txt"), "Version 1");
    EXPECT_TRUE(filesIn(station / "Update").empty());
    const auto downloads = requestsOf("download");
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0]["path"], "/files/Mirandol/Hinweise.txt");
    EXPECT_EQ(downloads[0]["headers"]["Accept"], "*/*");
    EXPECT_EQ(downloads[0]["headers"]["User-Agent"], "UtilMind HTTPGet");

    // Replaced again within the same second: the backup gets milliseconds.
    serve("Mirandol/Hinweise.txt | 3\n", {{"Hinweise.txt", "Version 3"}});
    check();
    EXPECT_EQ(readFile(station / "Hinweise.txt"), "Version 3");
    EXPECT_EQ(filesIn(station / "OldVersions"),
              (std::vector<std::string>{"20240115_100000_100_Hinweise.txt",
                                        "20240115_100000_Hinweise.txt"}));
    EXPECT_EQ(readFile(station / "OldVersions/20240115_100000_100_Hinweise.txt"), "Version 2");
    // The workflow slept 100 ms on the manual clock before naming the second backup, and that is
    // the 100 in its name.
    EXPECT_EQ(clock.Slept(), 100);
}

TEST_F(UpdateTest, NewProgramWaitsForTheOperator) {
    serve("Mirandol/mirandol | 1.1.5\nMirandol/libVendrix.so | 1.1.5\n",
          {{"mirandol",
            "\x7F"
            "ELF neues Programm"},
           {"libVendrix.so", "neue Bibliothek"}});
    writeFile(station / "mirandol",
              "\x7F"
              "ELF altes Programm");
    fs::permissions(station / "mirandol", fs::perms(0755));
    startService();
    check();
    // The program and its library are downloaded and verified but not installed. Tag 1 makes the
    // picture clickable to ask the operator.
    expectStatus("Neue Version (1.1.5)", UpdatePicture::UpdateOk, true, 1);
    EXPECT_EQ(readFile(station / "mirandol"),
              "\x7F"
              "ELF altes Programm");
    EXPECT_FALSE(fs::exists(station / "libVendrix.so"));
    for (const auto& file : updates->FileReport())
        EXPECT_EQ(file.state, UpdateFileState::Waiting) << file.filename;

    // After a restart the verified copies count as ready: nothing is fetched again.
    restart();
    sim->clearRequests();
    check();
    EXPECT_TRUE(requestsOf("download").empty());
    expectStatus("Neue Version (1.1.5)", UpdatePicture::UpdateOk, true, 1);

    // The answers are used in order: No for the first click and Yes for the second.
    view.questionAnswers = {false, true};
    click();  // No: nothing changes
    EXPECT_EQ(view.questions, std::vector<std::string>{kProgramQuestion});
    EXPECT_EQ(readFile(station / "mirandol"),
              "\x7F"
              "ELF altes Programm");
    // After No, the update still waits and a later click asks again.
    EXPECT_EQ(updates->Tag(), 1);

    click();  // Yes
    EXPECT_EQ(readFile(station / "mirandol"),
              "\x7F"
              "ELF neues Programm");
    EXPECT_EQ(modeOf(station / "mirandol"), 0755u);  // still runnable at the next start
    EXPECT_EQ(readFile(station / "OldVersions/20240115_100000_mirandol"),
              "\x7F"
              "ELF altes Programm");
    EXPECT_EQ(readFile(station / "libVendrix.so"), "neue Bibliothek");
    EXPECT_TRUE(filesIn(station / "Update").empty());
    // Tag 2 with the Exit picture means everything is in place and the next click closes the
    // program.
    expectStatus("Neue Version (1.1.5)", UpdatePicture::Exit, true, 2);
    EXPECT_EQ(
        view.informations,
        std::vector<std::string>{"Update erfolgreich, bitte Programm beenden und neu starten!"});
    EXPECT_FALSE(updates->PendingRestart());

    click();
    EXPECT_TRUE(view.programClosed);
}

// A new check (the day changed) while a new program waits: the picture no
// longer offers it, so a click meanwhile installs nothing and reports no
// success; the check finds the program waiting again.
TEST_F(UpdateTest, AClickDuringANewCheckInstallsNothing) {
    serve("Mirandol/mirandol | 1.1.5\n", {{"mirandol", "\x7F"
                                                      "ELF neues Programm"}});
    writeFile(station / "mirandol", "\x7F"
                                    "ELF altes Programm");
    startService();
    check();
    expectStatus("Neue Version (1.1.5)", UpdatePicture::UpdateOk, true, 1);

    // A second check resets the tag to 0 and shows the searching state while the earlier program
    // still waits in Update.
    updates->CheckForUpdates();
    expectStatus("Suche nach neuen Versionen", UpdatePicture::Updating, false, 0);
    view.questionAnswers = {true};
    // At tag 0 the click asks no question and installs nothing. RunUpdates then finishes the
    // check, which finds the program waiting again.
    click();
    EXPECT_TRUE(view.questions.empty());
    EXPECT_TRUE(view.informations.empty());
    EXPECT_EQ(readFile(station / "mirandol"), "\x7F"
                                              "ELF altes Programm");
    expectStatus("Neue Version (1.1.5)", UpdatePicture::UpdateOk, true, 1);
}

TEST_F(UpdateTest, ClosingOffersTheWaitingUpdate) {
    serve("Mirandol/libVendrix.so | 7\n", {{"libVendrix.so", "neue Bibliothek"}});
    startService();
    for (const bool yes : {false, true}) {
        view.questions.clear();
        view.questionAnswers = {yes};
        check();
        // Only a library is waiting, so the label speaks of an update rather than a new program
        // version.
        expectStatus("Neues Update wartet", UpdatePicture::UpdateOk, true, 1);
        // Closing asks whether to install the waiting update. It is installed only if the answer
        // is Yes.
        updates->FormCloseQuery();
        EXPECT_EQ(view.questions,
                  std::vector<std::string>{
                      "Die automatische Systemerneuerung hat ein neues Update geladen.\r"
                      "Möchten Sie das neue Update nun installieren?"});
        EXPECT_EQ(fs::exists(station / "libVendrix.so"), yes);
    }
    // Put into place on closing: no success message, no "EXIT".
    EXPECT_TRUE(view.informations.empty());
    EXPECT_EQ(view.updatePicture, UpdatePicture::UpdateOk);
}

TEST_F(UpdateTest, WrongDigestIsNeverActivated) {
    serve("Mirandol/mirandol | 1.1.5\nMirandol/Hinweise.txt | 3\n",
          {{"mirandol", "neues Programm"}, {"Hinweise.txt", "neue Hinweise"}});
    writeFile(station / "mirandol", "altes Programm");
    writeFile(station / "Hinweise.txt", "alte Hinweise");
    startService();
    // Both downloads are corrupted, so neither file passes its MD5 check.
    sim->addFault(json{{"kind", "corrupt"}, {"op", "download"}, {"count", 2}});
    check();
    EXPECT_EQ(requestsOf("download").size(), 2u);
    EXPECT_EQ(readFile(station / "Hinweise.txt"), "alte Hinweise");
    EXPECT_TRUE(filesIn(station / "Update").empty());  // nothing unverified is kept
    EXPECT_TRUE(logged("download Mirandol/Hinweise.txt: the content does not match its MD5 digest"));
    // The program waits all the same; the operator's Yes finds nothing to activate.
    expectStatus("Neue Version (1.1.5)", UpdatePicture::UpdateOk, true, 1);
    view.questionAnswers = {true};
    // Yes is answered, but no verified program copy exists, so nothing is activated and the tag
    // stays 1.
    click();
    EXPECT_EQ(readFile(station / "mirandol"), "altes Programm");
    EXPECT_TRUE(view.informations.empty());
    EXPECT_EQ(updates->Tag(), 1);

    // Without the program, the failed data file shows as a download error;
    // a click checks again.
    serve("Mirandol/Hinweise.txt | 3\n");
    // One corrupted download of the data file alone. Its state shows as Failed and the tag is 0,
    // so the next click checks again.
    sim->addFault(json{{"kind", "corrupt"}, {"op", "download"}, {"count", 1}});
    check();
    expectStatus("Download FEHLER", UpdatePicture::UpdateError, true, 0);
    EXPECT_EQ(updates->FileReport().at(0).state, UpdateFileState::Failed);
    click();
    EXPECT_EQ(readFile(station / "Hinweise.txt"), "neue Hinweise");
    expectStatus("Auf Stand (1.14)", UpdatePicture::UpToDate, false, 0);
}

TEST_F(UpdateTest, CutDownloadLeavesTheOldFileIntact) {
    serve("Mirandol/Hinweise.txt | 3\nMirandol/Tarife.txt | 3\n",
          {{"Hinweise.txt", std::string(200000, 'n')}, {"Tarife.txt", "neue Tarife"}});
    writeFile(station / "Hinweise.txt", "alte Hinweise");
    writeFile(station / "Tarife.txt", "alte Tarife");
    startService();
    sim->addFault(json{{"kind", "cut"}, {"op", "download"}, {"count", 1}});
    check();
    EXPECT_EQ(readFile(station / "Hinweise.txt"), "alte Hinweise");
    EXPECT_EQ(readFile(station / "Tarife.txt"), "neue Tarife");  // the next entry was fetched
    EXPECT_TRUE(filesIn(station / "Update").empty());
    expectStatus("Download FEHLER", UpdatePicture::UpdateError, true, 0);
    // The log line names the file. The transport error text after it is not compared.
    EXPECT_TRUE(logged("download Mirandol/Hinweise.txt: "));
}

// The manifest's third field is a download base URL that ends in a slash.
TEST_F(UpdateTest, UrlEndingInSlashGetsNoSecondOne) {
    startService();
    serve("Mirandol/Hinweise.txt | 3 | http://127.0.0.1:" + std::to_string(sim->httpPort()) +
              "/files/\n",
          {{"Hinweise.txt", "neue Hinweise"}});
    check();
    ASSERT_EQ(requestsOf("download").size(), 1u);
    // The file name is joined to the base URL without doubling the slash.
    EXPECT_EQ(requestsOf("download")[0]["path"], "/files/Mirandol/Hinweise.txt");
    EXPECT_EQ(readFile(station / "Hinweise.txt"), "neue Hinweise");
}

TEST_F(UpdateTest, NamesThatCouldLeaveTheFolderAreRefused) {
    serve("Mirandol/Hinweise.txt | 3\n", {{"Hinweise.txt", "neue Hinweise"}});
    startService();
    const std::string files = "http://127.0.0.1:" + std::to_string(sim->httpPort()) + "/files";
    // All four entries carry the correct digest, so only the name checks can refuse the first
    // three.
    const std::string hash = server::Md5Hex("neue Hinweise");
    json data = json::array();
    for (const std::string& name :
         std::vector<std::string>{"../Hinweise.txt", "Mirandol/../../Hinweise.txt",
                                  station.path().string() + "/evil.txt", "Mirandol/Hinweise.txt"})
        data.push_back({{"filename", name}, {"hashval", hash}, {"version", "3"}, {"url", files}});
    // A raw getVersions answer replaces the manifest. It lists a parent-folder name, a name that
    // climbs out through a subfolder, an absolute path inside the program folder, and one ordinary
    // name.
    sim->addFault(json{
        {"kind", "raw"},
        {"op", "getversions"},
        {"count", 1},
        {"body", json{{"errorcode", 0}, {"versionscount", 4}, {"versionsdata", data}}.dump()}});
    check();
    ASSERT_EQ(requestsOf("download").size(), 1u);
    EXPECT_EQ(requestsOf("download")[0]["path"], "/files/Mirandol/Hinweise.txt");
    EXPECT_EQ(readFile(station / "Hinweise.txt"), "neue Hinweise");
    // Nothing was written to the program folder's parent.
    EXPECT_FALSE(fs::exists(station.path().parent_path() / "Hinweise.txt"));
    EXPECT_FALSE(fs::exists(station / "evil.txt"));
    expectStatus("Download FEHLER", UpdatePicture::UpdateError, true, 0);
    const auto report = updates->FileReport();
    // The three refused names keep their Refused state. The ordinary entry is downloaded and shows
    // as Current, yet the refusals alone set the download-error status.
    for (int k : {0, 1, 2}) EXPECT_EQ(report.at(k).state, UpdateFileState::Refused);
    EXPECT_EQ(report.at(3).state, UpdateFileState::Current);
}

TEST_F(UpdateTest, ServiceDownOrAnsweringGarbageShowsServerError) {
    startService();
    struct Case {
        json fault;  // null: nobody listens
        const char* label;
    };
    // Every fault applies to one getversions request only, so the click after each case reaches
    // the real service.
    const auto fault = [](json f) {
        f["op"] = "getversions";
        f["count"] = 1;
        return f;
    };
    for (const Case& c : {
             // With no fault, the URL points at a free port where nothing listens.
             Case{nullptr, "Fehler -1 ("},
             Case{fault({{"kind", "raw"}, {"body", "<html>Wartung</html>"}}),
                  "Fehler 200 (Antwort ist kein JSON-Objekt)"},
             Case{fault({{"kind", "broken-xml"}}), "Fehler 200 (Antwort ist kein JSON-Objekt)"},
             Case{fault({{"kind", "cut"}}), "Fehler -1 ("},
             Case{fault({{"kind", "refuse"}, {"rslt", -7}, {"info", "Gesperrt"}}),
                  "Fehler -7 (Gesperrt)"},
             Case{fault({{"kind", "http-status"}, {"status", 503}}),
                  "Fehler 503 (HTTP/1.1 503 Service Unavailable)"},
             Case{fault({{"kind", "http-status"}, {"status", 204}}), "Fehler 204"},
         }) {
        const std::string serviceUrl = access.url;
        if (c.fault.is_null())
            access.url = "http://127.0.0.1:" + std::to_string(testsupport::freeTcpPort()) + "/u";
        else
            sim->addFault(c.fault);
        check();
        // Transport failures append their own error text after "Fehler -1 (", so only the start of
        // the label is compared.
        EXPECT_TRUE(view.updateStatus.starts_with(c.label)) << view.updateStatus;
        // The current label is passed in, so this call checks only the picture, the hand cursor
        // and the tag.
        expectStatus(view.updateStatus, UpdatePicture::ServerError, false, 0);
        EXPECT_TRUE(logged("check: " + view.updateStatus)) << view.updateStatus;
        // The station goes on: a click checks again, and this time it works.
        access.url = serviceUrl;
        click();
        expectStatus("Auf Stand (1.14)", UpdatePicture::UpToDate, false, 0);
    }
}

TEST_F(UpdateTest, NewCheckStopsARunningDownload) {
    serve("Mirandol/Hinweise.txt | 3\n", {{"Hinweise.txt", "neue Hinweise"}});
    startService();
    // The first download request is held by the simulator without an answer.
    sim->addFault(json{{"kind", "hang"}, {"op", "download"}, {"count", 1}});
    updates->CheckForUpdates();
    // Play the window thread until the hanging download has started.
    while (!updates->DownloadRunning()) {
        if (view.nextUpdateTimer)
            updates->tNextUpdateTimer();
        else if (auto task = view.takePosted(std::chrono::seconds(30)))
            task();
        else
            FAIL() << "the download never started";
    }
    // ... and the service holds it.
    for (int polls = 0; requestsOf("download").empty(); ++polls)
        ASSERT_LT(polls, 5000) << "the download never reached the service";
    check();  // the click on the picture (tag 0) while it runs
    sim->clearFaults();
    // The new check fetched the file again, and no partial copy was left in Update.
    EXPECT_EQ(readFile(station / "Hinweise.txt"), "neue Hinweise");
    EXPECT_TRUE(filesIn(station / "Update").empty());
    expectStatus("Auf Stand (1.14)", UpdatePicture::UpToDate, false, 0);
}

TEST_F(UpdateTest, HttpsWithTheServerLinksCertificateChecks) {
    serve("Mirandol/Hinweise.txt | 3\n", {{"Hinweise.txt", "neue Hinweise"}});
    startService({}, true);
    access.url = "https://127.0.0.1:" + std::to_string(sim->httpsPort()) + "/updates";
    check();  // the simulator's certificate is not trusted
    EXPECT_TRUE(view.updateStatus.starts_with("Fehler -1 (")) << view.updateStatus;
    EXPECT_NE(view.updateStatus.find("certificate"), std::string::npos) << view.updateStatus;
    // The TLS handshake fails before any request reaches the simulator.
    EXPECT_TRUE(requestsOf("getversions").empty());

    // The restarted workflow gets TLS options naming the simulator's certificate file, and this
    // time the check and the download succeed over HTTPS.
    restart(server::TlsOptions{true, sim->certPath().string()});
    check();
    EXPECT_EQ(readFile(station / "Hinweise.txt"), "neue Hinweise");
    EXPECT_EQ(requestsOf("download").at(0)["path"], "/files/Mirandol/Hinweise.txt");
    expectStatus("Auf Stand (1.14)", UpdatePicture::UpToDate, false, 0);
}

}  // namespace
}  // namespace mirandol
