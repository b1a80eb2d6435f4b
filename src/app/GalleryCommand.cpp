/*
 * Renders the game's screens to PNG files and builds an HTML index of them. RunGallery goes
 * through each language and career with a crawler, then through the staged match moments; both
 * hand a running application to the same `snap` step, which draws one frame, saves it and records
 * a Shot. Problems are gathered as findings instead of stopping the run, and the index is written
 * last from the two lists. A single backend and a single manual clock serve all the runs. Only an
 * unusable output folder or a missing window gives a failing exit code; findings do not.
 */
#include "app/GalleryCommand.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include "app/GalleryMoments.h"
#include "app/ScreenCrawler.h"
#include "engine/core/Director.h"
#include "engine/sdl/SdlBackend.h"
#include "platform/Clock.h"

using namespace engine;

namespace {

// One picture's entry in the index. For the staged moments `career` holds "match".
struct Shot {
    std::string file, lang, career, title, presses;
};

// Works character by character on the input, so the ampersand of an entity just written is not
// escaped again: "a<b" becomes "a&lt;b".
std::string Html(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

// Empty parts are dropped, so "en,,hk" gives two entries and an empty string gives an empty list.
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty())
            out.push_back(part);
    return out;
}

} // namespace

CLI::App* AddGalleryCommand(CLI::App& app, GalleryOptions& o) {
    CLI::App* g = app.add_subcommand("gallery", "Render every screen into OUTDIR with an index.html (a review tool)");
    g->add_option("outdir", o.outDir, "Where the pictures and index.html go")->required()->type_name("OUTDIR");
    g->add_option("--langs", o.langs, "Languages, comma-separated (default en,cn,hk)");
    g->add_option("--states", o.states, "At most this many screens a career and language (default 40)")
        ->check(CLI::Range(1, 400));
    g->add_option("--careers", o.careers,
                  "Only these careers, comma-separated (fresh, after-tutorial, mid-career, everything-owned, "
                  "cup-result, match)");
    return g;
}

int RunGallery(const GalleryOptions& o, const std::string& assetsRoot, std::ostream& out, std::ostream& err) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(o.outDir, ec);
    // A folder that already exists sets no error, so a second run into the same place goes ahead.
    if (ec) {
        err << "kickbrawl: gallery: cannot make " << o.outDir << " (" << ec.message() << ")\n";
        return exit_failure;
    }
    SdlOptions so;
    so.windowSize = {1280, 720};
    so.vsync = false;
    so.audio = false;
    std::string why;
    std::unique_ptr<SdlBackend> backend = SdlBackend::Create(so, &why);
    if (!backend) {
        err << "kickbrawl: gallery: no window (" << why << ")\n";
        return exit_failure;
    }
    ManualClock clock(1709985600); // 2024-03-09 12:00 UTC, as the tests stand
    // The process id keeps the working folders of simultaneous runs apart.
    const std::string work = (fs::temp_directory_path() / ("kickbrawl-gallery-" + std::to_string(::getpid()))).string();
    std::vector<Shot> shots;
    std::vector<std::string> findings;

    const std::vector<CrawlCareer> careers = StandardCrawlCareers();
    const std::vector<std::string> only = Split(o.careers);
    // An empty list lets every name through. The staged moments pass the same filter under the
    // name "match".
    const auto wanted = [&](const std::string& name) {
        return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
    };
    // One picture, drawn in a frame of its own, into OUTDIR.
    const auto snap = [&](GameApplication& app, const std::string& lang, const std::string& section, int& n,
                          const std::string& title, const std::string& presses) {
        Director& d = app.director();
        // The backend is shared by all the applications, so it takes on the design size of the one
        // being pictured each time.
        backend->setDesignSize(d.getWinSize());
        // The crawler runs with drawing off, so it is switched on for exactly one frame to give
        // renderToImage something current, then off again before the crawl goes on.
        d.setDrawingEnabled(true);
        d.runFrames(1);
        d.setDrawingEnabled(false);
        auto image = backend->renderToImage(d.lastFrame(), d.getWinSize(), {1280, 720});
        char name[128];
        // Gives names such as "en-fresh-000.png". The number advances even if saving fails, so a
        // gap in the numbering matches a finding.
        std::snprintf(name, sizeof name, "%s-%s-%03d.png", lang.c_str(), section.c_str(), n++);
        if (!image || !SdlBackend::savePng(*image, (fs::path(o.outDir) / name).string())) {
            // Only this picture is given up; it gets no Shot, so the index never links to a file
            // that was not saved.
            findings.push_back(std::string("cannot write ") + name);
            return;
        }
        shots.push_back({name, lang, section, title, presses});
        out << "gallery: " << name << " " << title << std::endl;
    };

    for (const std::string& lang : Split(o.langs)) {
        for (const CrawlCareer& career : careers) {
            if (!wanted(career.name))
                continue;
            ScreenCrawler::Options co;
            co.lang = lang;
            co.assetsRoot = assetsRoot;
            co.maxStates = o.states;
            // Leaves drawing to `snap`, which needs one frame a state.
            co.draw = false;
            co.matchSeconds = 10;
            ScreenCrawler crawler(
                career, work, co, [&]() -> Backend& { return *backend; }, &clock);
            // Restarts for each career; names stay distinct because they also carry the language
            // and the career.
            int n = 0;
            crawler.onState([&](GameApplication& app, const ScreenCrawler::State& s) {
                snap(app, lang, career.name, n, s.key, ScreenCrawler::pathText(s.path));
            });
            // An exception ends this career alone. Pictures already taken stay, and the crawler's
            // own findings are still collected below.
            try {
                crawler.crawl();
            } catch (const std::exception& e) {
                findings.push_back(e.what());
            }
            for (const std::string& f : crawler.findings())
                findings.push_back(lang + " " + f);
        }
        // The match's moments, each staged on purpose.
        if (wanted("match")) {
            int n = 0;
            GalleryMoments moments;
            moments.lang = lang;
            moments.assetsRoot = assetsRoot;
            moments.workDir = work;
            moments.backend = [&]() -> Backend& { return *backend; };
            moments.clock = &clock;
            moments.snap = [&](GameApplication& app, const std::string& title, const std::string& how) {
                snap(app, lang, "match", n, title, how);
            };
            try {
                moments.stageAll(findings);
            } catch (const std::exception& e) {
                findings.push_back(lang + " match: " + e.what());
            }
        }
    }
    // Runs after every crawler and staged moment is done with the folder. The error code is not
    // looked at, so a failed clean-up does not affect the result.
    fs::remove_all(work, ec);

    std::ofstream html(fs::path(o.outDir) / "index.html");
    html << "<!doctype html>\n<meta charset=\"utf-8\">\n<title>Kickbrawl: every screen</title>\n"
         << "<style>body{font:14px sans-serif;background:#222;color:#ddd}figure{display:inline-block;width:330px;"
            "margin:6px;vertical-align:top}img{width:320px;border:1px solid #555}figcaption{font-size:12px}"
            "code{color:#fc6}</style>\n<h1>Every screen</h1>\n";
    std::string section;
    for (const Shot& s : shots) {
        const std::string here = s.lang + " · " + s.career;
        // Shots were added in loop order, so those of one language and career lie together and a
        // changed label is enough to start a new heading. Sorting the list differently would
        // repeat headings.
        if (here != section) {
            html << "<h2>" << Html(here) << "</h2>\n";
            section = here;
        }
        html << "<figure><a href=\"" << s.file << "\"><img src=\"" << s.file
             << "\" loading=\"lazy\"></a><figcaption><b>" << Html(s.title) << "</b><br><code>" << Html(s.presses)
             << "</code></figcaption></figure>\n";
    }
    // The section is left out altogether when there is nothing to report.
    if (!findings.empty()) {
        html << "<h2>Findings</h2>\n<ul>\n";
        for (const std::string& f : findings)
            html << "<li>" << Html(f) << "</li>\n";
        html << "</ul>\n";
    }
    out << "gallery: " << shots.size() << " pictures, " << findings.size() << " findings, "
        << (fs::path(o.outDir) / "index.html").string() << std::endl;
    return exit_ok;
}
