/*
 * Starts Chromium headless on a page given by its path and turns a failed start, a timeout or a
 * nonzero exit code into an exception. The DOM dump and the screenshot share that one helper. The
 * text check builds on the DOM dump: it writes the pictures and a measuring script into one page,
 * lets the browser lay them out, and reads the script's findings back from the serialized DOM.
 */
#include "support/browser.h"

#include <unistd.h>

#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>

namespace {

std::string RunChromium(const QStringList& args) {
  // Declared before the process, so it is destroyed after it and the profile directory outlives
  // the browser using it.
  QTemporaryDir profile;
  QStringList all = {"--headless",
                     "--disable-gpu",
                     "--no-first-run",
                     "--disable-background-networking",
                     "--disable-component-update",
                     "--disable-sync",
                     "--hide-scrollbars",
                     "--user-data-dir=" + profile.path()};
  // Chromium's sandbox refuses to start for root.
  if (getuid() == 0) all << "--no-sandbox";
  all << args;
  QProcess chromium;
  chromium.start("chromium", all);
  if (!chromium.waitForStarted(20000))
    throw std::runtime_error("chromium does not start; install it (Debian: chromium)");
  if (!chromium.waitForFinished(60000)) {
    // The second wait lets the killed process end before its profile directory is removed.
    chromium.kill();
    chromium.waitForFinished();
    throw std::runtime_error("chromium did not finish within a minute");
  }
  if (chromium.exitCode() != 0)
    throw std::runtime_error("chromium failed: " + chromium.readAllStandardError().toStdString());
  return chromium.readAllStandardOutput().toStdString();
}

QString Url(const std::string& page) { return "file://" + QString::fromStdString(page); }

}  // namespace

std::string DumpDomAfterLoad(const std::string& page) {
  // Virtual time runs on until nothing is loading, so the load handlers have run.
  return RunChromium({"--virtual-time-budget=10000", "--dump-dom", Url(page)});
}

void Screenshot(const std::string& page, const std::string& png, int width, int height) {
  RunChromium({"--virtual-time-budget=10000", "--screenshot=" + QString::fromStdString(png),
               QString("--window-size=%1,%2").arg(width).arg(height), Url(page)});
}

std::vector<std::string> SvgTextFaults(const std::vector<std::pair<std::string, std::string>>& pictures,
                                       const std::string& page) {
  std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n";
  // Whatever stands before the <svg tag, such as an XML declaration, is cut off, as it has no
  // place inside an HTML body.
  for (const auto& [name, svg] : pictures)
    html += "<div data-picture=\"" + name + "\">" + svg.substr(svg.find("<svg")) + "</div>\n";
  // Half a pixel over the frame is tolerated, and two texts overlap only if they share more than
  // one pixel both across and down: spans 10 to 50 and 49.5 to 90 share 0.5, which is no fault.
  html += R"(<script>
window.addEventListener('load', function () {
  var faults = [];
  document.querySelectorAll('div[data-picture]').forEach(function (picture) {
    var name = picture.getAttribute('data-picture');
    var frame = picture.querySelector('svg').getBoundingClientRect();
    var boxes = [];
    picture.querySelectorAll('text').forEach(function (text) {
      var box = text.getBoundingClientRect();
      boxes.push({text: text.textContent, box: box});
      if (box.left < frame.left - 0.5 || box.top < frame.top - 0.5 || box.right > frame.right + 0.5 ||
          box.bottom > frame.bottom + 0.5)
        faults.push(name + ': "' + text.textContent + '" sticks out');
    });
    for (var i = 0; i < boxes.length; ++i)
      for (var j = i + 1; j < boxes.length; ++j) {
        var a = boxes[i].box, b = boxes[j].box;
        if (Math.min(a.right, b.right) - Math.max(a.left, b.left) > 1 &&
            Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 1)
          faults.push(name + ': "' + boxes[i].text + '" overlaps "' + boxes[j].text + '"');
      }
  });
  var out = document.createElement('pre');
  out.id = 'faults';
  out.textContent = JSON.stringify(faults);
  document.body.appendChild(out);
});
</script></body></html>
)";
  // The temporary stream closes at the end of this statement, so the page is complete on disk
  // before Chromium reads it.
  std::ofstream(page, std::ios::binary) << html;
  const std::string dom = DumpDomAfterLoad(page);
  std::smatch found;
  // The script's own source is in the dump too, but it never spells out this tag, so only the
  // element it appended matches.
  if (!std::regex_search(dom, found, std::regex("<pre id=\"faults\">(.*?)</pre>")))
    throw std::runtime_error("the text check did not run; the DOM was:\n" + dom.substr(0, 2000));
  // &amp; comes last so that a text's literal &lt;, serialized as &amp;lt;, is not turned into <.
  std::string json = found[1].str();
  // The DOM is serialized as HTML: the JSON's quotes stay, its & < > are escaped.
  for (const auto& [escaped, plain] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
    for (std::size_t at; (at = json.find(escaped)) != std::string::npos;)
      json.replace(at, std::string_view(escaped).size(), plain);
  return nlohmann::json::parse(json).get<std::vector<std::string>>();
}
