// lsp.cpp -- tvaro-pack --lsp: the messages of the Language Server Protocol, the documents an editor has
// open, and the checks run on them once typing pauses.
//
// Sections: MESSAGES, DOCUMENTS, CHECKS, REQUESTS, MAIN.
#include "tools/lsp.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/check.h"
#include "tools/lsp_story.h"
#include "tools/script_commands.h"
#include "tools/source_form.h"

using nlohmann::json;

namespace {

// A reader thread cuts standard input into message bodies and queues them in the inbox; the main
// loop takes them out one at a time, parses them and lets handle update the open documents or
// answer a request. Open, change and save messages also queue the story they belong to, which is
// checked once no message has come for the pause. Requests about labels, commands and symbols are
// answered straight from the editor's text, without the checker. The threads share only the inbox,
// under its lock; documents, pending stories, published diagnostics and standard output belong to
// the main loop.
const int pauseMilliseconds = 300;           // typing paused this long: the story is checked
const size_t largestMessage = 64u << 20;     // a message claiming more is refused, and the server stops

// ---------------------------------------------------------------- MESSAGES

// Messages come in on a thread of their own, so the main loop can wait
// for the next one or for a pause in typing, whichever comes first.
struct Inbox {
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<std::string> messages;
    int closed;  // the input ended
};
// Static storage starts closed at 0, and keeps the inbox alive for the detached reader thread
// however the main loop ends.
Inbox inbox;

// Reads header lines up to the blank one, then exactly the announced number of bytes. Returns 0 at
// the end of the input, without a length, on a length over the limit or on a body cut short; the
// reader stops for good then, since the start of the next message is no longer known.
int readMessage(std::string& body) {
    size_t length = 0;
    int haveLength = 0;
    std::string header;
    while (std::getline(std::cin, header)) {
        if (!header.empty() && header.back() == '\r') header.pop_back();
        if (header.empty()) break;
        const std::string name = "Content-Length:";
        if (header.compare(0, name.size(), name) == 0) {
            length = std::strtoull(header.c_str() + name.size(), nullptr, 10);
            haveLength = 1;
        }
    }
    // The limit is tested before the body is allocated, so a huge claimed length costs no memory.
    if (!std::cin || !haveLength || length > largestMessage) return 0;
    body.assign(length, '\0');
    std::cin.read(&body[0], static_cast<std::streamsize>(length));
    return static_cast<size_t>(std::cin.gcount()) == length;
}

void readMessages() {
    std::string body;
    while (readMessage(body)) {
        // The lock is taken only after the message has been read, so the main loop is never held
        // up by a read that waits for input.
        std::lock_guard<std::mutex> hold(inbox.lock);
        inbox.messages.push_back(body);
        inbox.arrived.notify_one();
    }
    std::lock_guard<std::mutex> hold(inbox.lock);
    // Set after the last message is queued; the main loop looks at the queue first, so what
    // arrived before the end is still handled.
    inbox.closed = 1;
    inbox.arrived.notify_one();
}

void send(const json& message) {
    // Invalid UTF-8 in a string is replaced instead of making dump throw. The length sent is that
    // of the dumped text in bytes, not characters, as the protocol counts it.
    std::string body = message.dump(-1, ' ', false, json::error_handler_t::replace);
    std::fprintf(stdout, "Content-Length: %zu\r\n\r\n%s", body.size(), body.c_str());
    // A client waits on a pipe for the answer, so nothing may stay in the buffer.
    std::fflush(stdout);
}

void reply(const json& id, const json& result) { send({{"jsonrpc", "2.0"}, {"id", id}, {"result", result}}); }

void notify(const char* method, const json& params) {
    send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
}

// ---------------------------------------------------------------- DOCUMENTS

std::map<std::string, std::string> documents;  // uri -> text as the editor holds it

// The digit's value from 0 to 15, or -1 for any other character, which pathOfUri uses to tell a
// real escape from a stray percent sign.
int hexValue(char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

std::string pathOfUri(const std::string& uri) {
    const std::string scheme = "file://";
    if (uri.compare(0, scheme.size(), scheme) != 0) return std::string();
    std::string path;
    for (size_t i = scheme.size(); i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() && hexValue(uri[i + 1]) >= 0 && hexValue(uri[i + 2]) >= 0) {
            path += static_cast<char>(hexValue(uri[i + 1]) * 16 + hexValue(uri[i + 2]));
            i += 2;
        } else {
            path += uri[i];
        }
    }
    return path;
}

std::string uriOfPath(const std::string& path) {
    std::string uri = "file://";
    // The bytes are taken unsigned so that one above 127 prints as two hex digits and fits the
    // buffer: the UTF-8 bytes E3 81 82 become "%E3%81%82".
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        uri += plain ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
    return uri;
}

// The same file by any name the checker or the editor gives it.
std::string canonical(const std::string& path) {
    std::error_code error;
    // The weak form also resolves a path whose last parts do not exist yet, such as a document
    // never saved. On an error the path is used as given.
    std::filesystem::path p = std::filesystem::weakly_canonical(path, error);
    return error ? path : p.string();
}

// The story a document belongs to: the configuration beside it (the
// first by name when there are several), or the document itself.
std::string storyOf(const std::string& path) {
    std::filesystem::path p(path);
    std::string ending = p.extension().string();
    // The ending is compared in lower case, so a configuration named in capitals is found too.
    std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ending == ".qxt") return canonical(path);
    std::vector<std::string> found;
    std::error_code error;
    // Errors go to the error code, not an exception: an unreadable folder, or the empty path of a
    // document that is no file, ends the loop and finds no story.
    for (std::filesystem::directory_iterator it(p.parent_path(), error), end; !error && it != end; it.increment(error)) {
        std::string e = it->path().extension().string();
        std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return std::tolower(c); });
        if (e == ".qxt") found.push_back(canonical(it->path().string()));
    }
    // A directory is listed in no fixed order; sorting makes the same configuration win on each
    // run.
    std::sort(found.begin(), found.end());
    return found.empty() ? std::string() : found[0];
}

// A document that is not open reads as empty text, so a request about it finds nothing instead of
// failing.
std::string documentText(const std::string& uri) {
    auto it = documents.find(uri);
    return it == documents.end() ? std::string() : it->second;
}

// ---------------------------------------------------------------- CHECKS

std::set<std::string> pendingStories;                  // stories to check once typing pauses
std::map<std::string, std::set<std::string>> published; // story -> uris it has diagnostics on

json rangeAt(int line, int character, int length) {
    return {{"start", {{"line", line}, {"character", character}}},
            {"end", {{"line", line}, {"character", character + length}}}};
}

// Checks one story with the editor's texts laid over the files on disk, then publishes a full list
// of diagnostics for each file concerned, since a new list replaces what the editor showed before.
void checkStory(const std::string& story) {
    std::string folder = std::filesystem::path(story).parent_path().string();
    std::vector<std::pair<std::string, std::string>> unsaved;
    for (const auto& [uri, text] : documents) {
        std::string path = pathOfUri(uri);
        // Only open documents in the story's own folder are handed over; one in a subfolder is
        // not.
        if (!path.empty() && std::filesystem::path(canonical(path)).parent_path().string() == folder)
            unsaved.push_back({path, text});
    }
    useUnsavedTexts(unsaved);
    std::vector<Diagnostic> found = checkScenario(story);
    // The editor's texts are taken back once the check is done, so they do not linger into the
    // next one, which gathers its own.
    useUnsavedTexts({});
    withdrawSourceForm();
    std::map<std::string, json> byUri;
    // Each open document of the folder, and each file that had diagnostics last time, starts with
    // an empty list. Without these, a fault the author has mended would stay on the screen,
    // because nothing would be sent for its file.
    for (const auto& [path, text] : unsaved) byUri[uriOfPath(canonical(path))] = json::array();
    for (const std::string& uri : published[story]) byUri[uri] = json::array();
    for (const Diagnostic& d : found) {
        // The checker counts from 1 and the protocol from 0: column 5 becomes the range 4 to 5. A
        // line or column of 0 or less falls back to 0, and without a column the range is empty.
        int line = d.line > 0 ? d.line - 1 : 0, character = d.column > 0 ? d.column - 1 : 0;
        // Canonical paths make one key of the different names a file may go by, so its findings
        // land in one list. The severities are the protocol's 1 for an error and 2 for a warning.
        byUri[uriOfPath(canonical(d.file))].push_back({{"range", rangeAt(line, character, d.column > 0 ? 1 : 0)},
                                                        {"severity", d.error ? 1 : 2},
                                                        {"source", "tvaro"},
                                                        {"message", d.message}});
    }
    // Rebuilt from this run's non-empty lists, so a file that has just been cleared is not sent
    // again next time on that account.
    published[story].clear();
    for (auto& [uri, list] : byUri) {
        if (!list.empty()) published[story].insert(uri);
        notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", list}});
    }
}

void checkPending() {
    // A set holds each story once, so many keystrokes in several of its files still cost one
    // check.
    for (const std::string& story : pendingStories) checkStory(story);
    pendingStories.clear();
}

// Only notes the story; the main loop runs the check later. A document without a story, or one
// that is no file, queues nothing.
void documentChanged(const std::string& uri) {
    std::string story = storyOf(pathOfUri(uri));
    if (!story.empty()) pendingStories.insert(story);
}

// ---------------------------------------------------------------- REQUESTS

TextSpot spotOf(const json& params) {
    // A missing or mistyped field throws here, and the main loop answers it as an invalid request.
    const json& p = params.at("position");
    return TextSpot{p.at("line").get<int>(), p.at("character").get<int>()};
}

json location(const std::string& uri, const LabelMention& m) {
    return {{"uri", uri}, {"range", rangeAt(m.line, m.first, m.last - m.first)}};
}

json definition(const json& params) {
    std::string uri = params.at("textDocument").at("uri").get<std::string>();
    // Mentions are worked out afresh from the current text on each request, so there is no index
    // to keep in step with edits. The search stays within this one document.
    std::vector<LabelMention> mentions = labelMentions(documentLines(documentText(uri)));
    const LabelMention* at = mentionAt(mentions, spotOf(params));
    if (!at) return nullptr;
    // The first definition, as a jump finds it.
    for (const LabelMention& m : mentions)
        if (m.definition && m.label == at->label) return location(uri, m);
    return nullptr;
}

json references(const json& params) {
    std::string uri = params.at("textDocument").at("uri").get<std::string>();
    std::vector<LabelMention> mentions = labelMentions(documentLines(documentText(uri)));
    const LabelMention* at = mentionAt(mentions, spotOf(params));
    json out = json::array();
    if (!at) return out;
    // When the client does not say, the definition is listed among the references.
    bool declaration = params.value("context", json::object()).value("includeDeclaration", true);
    for (const LabelMention& m : mentions)
        if (m.label == at->label && (declaration || !m.definition)) out.push_back(location(uri, m));
    return out;
}

json hover(const json& params) {
    std::string uri = params.at("textDocument").at("uri").get<std::string>();
    std::vector<std::string> lines = documentLines(documentText(uri));
    TextSpot spot = spotOf(params);
    // The line comes from the client and may lie past the end of the text, so it is tested before
    // indexing. The character is not used: the hover is the same anywhere on the line.
    if (spot.line < 0 || spot.line >= static_cast<int>(lines.size())) return nullptr;
    const ScriptCommandInfo* c = commandOfLine(lines[spot.line].c_str());
    if (!c) return nullptr;
    return {{"contents", {{"kind", "markdown"}, {"value", std::string("`") + c->form + "`: " + c->meaning}}}};
}

json completion(const json& params) {
    std::string uri = params.at("textDocument").at("uri").get<std::string>();
    std::vector<std::string> lines = documentLines(documentText(uri));
    TextSpot spot = spotOf(params);
    json items = json::array();
    if (spot.line < 0 || spot.line >= static_cast<int>(lines.size())) return items;
    const std::string& line = lines[spot.line];
    std::string before = line.substr(0, byteAtUnits(line, spot.character));
    const int kindKeyword = 14, kindReference = 18;
    // With the cursor at most three bytes into a line that starts with a percent sign, as after
    // "%" or "%jt", command letters are offered; further on, or on other lines, the labels are.
    if (before.size() <= 3 && !before.empty() && before[0] == '%') {
        for (const ScriptCommandInfo& c : scriptCommands)
            items.push_back({{"label", std::string("%") + c.letters}, {"kind", kindKeyword}, {"detail", c.meaning},
                             {"insertText", c.letters}, {"filterText", std::string("%") + c.letters}});
        return items;
    }
    // The set removes repeated definitions and puts the labels in order.
    std::set<std::string> labels;
    for (const LabelMention& m : labelMentions(lines))
        if (m.definition) labels.insert(m.label);
    for (const std::string& l : labels) items.push_back({{"label", l}, {"kind", kindReference}, {"detail", "label"}});
    return items;
}

json symbols(const json& params) {
    std::string uri = params.at("textDocument").at("uri").get<std::string>();
    json out = json::array();
    for (const StorySymbol& s : storySymbols(documentLines(documentText(uri)))) {
        json range = rangeAt(s.line, s.first, s.last - s.first);
        out.push_back({{"name", s.name}, {"kind", s.kind}, {"range", range}, {"selectionRange", range}});
    }
    return out;
}

json capabilities() {
    // Change kind 1 asks for the whole text on each edit, which is why handle skips changes that
    // carry a range.
    return {{"capabilities",
             {{"textDocumentSync", {{"openClose", true}, {"change", 1}, {"save", true}}},
              {"definitionProvider", true},
              {"referencesProvider", true},
              {"hoverProvider", true},
              {"completionProvider", {{"triggerCharacters", {"%"}}}},
              {"documentSymbolProvider", true},
              {"positionEncoding", "utf-16"}}},
            {"serverInfo", {{"name", "tvaro-pack --lsp"}}}};
}

// Handles one message; 1 once the client said exit.
int handle(const json& m, int& shutDown) {
    // A field of the wrong type throws out of here to the main loop, which keeps serving.
    std::string method = m.value("method", "");
    const json params = m.value("params", json::object());
    // Only a message with an id gets an answer; the protocol forbids replying to a notification.
    bool request = m.contains("id");
    if (method == "exit") return 1;
    if (method == "textDocument/didOpen") {
        const json& d = params.at("textDocument");
        documents[d.at("uri").get<std::string>()] = d.at("text").get<std::string>();
        documentChanged(d.at("uri").get<std::string>());
    } else if (method == "textDocument/didChange") {
        std::string uri = params.at("textDocument").at("uri").get<std::string>();
        for (const json& c : params.at("contentChanges"))
            if (!c.contains("range")) documents[uri] = c.at("text").get<std::string>();
        documentChanged(uri);
    } else if (method == "textDocument/didSave") {
        // The text held does not change on a save, but the story is checked again.
        documentChanged(params.at("textDocument").at("uri").get<std::string>());
    } else if (method == "textDocument/didClose") {
        documents.erase(params.at("textDocument").at("uri").get<std::string>());
    }
    // Notifications end here, and unknown ones are dropped in silence; an unknown request gets the
    // error -32601 below.
    if (!request) return 0;
    const json& id = m.at("id");
    if (method == "initialize") reply(id, capabilities());
    else if (method == "shutdown") shutDown = 1, reply(id, nullptr);
    else if (method == "textDocument/definition") reply(id, definition(params));
    else if (method == "textDocument/references") reply(id, references(params));
    else if (method == "textDocument/hover") reply(id, hover(params));
    else if (method == "textDocument/completion") reply(id, completion(params));
    else if (method == "textDocument/documentSymbol") reply(id, symbols(params));
    else send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", -32601}, {"message", "no such method: " + method}}}});
    return 0;
}

}  // namespace

// ---------------------------------------------------------------- MAIN

int runLanguageServer() {
    // Detached, not joined: after an exit message the reader may still be waiting on standard
    // input, and a join would wait with it.
    std::thread(readMessages).detach();
    int shutDown = 0;
    for (;;) {
        std::string body;
        {
            std::unique_lock<std::mutex> hold(inbox.lock);
            auto ready = [] { return !inbox.messages.empty() || inbox.closed; };
            // With nothing to check, the loop sleeps until a message comes or the input ends.
            // Otherwise it waits 300 ms at most, and any message starts that wait anew: edits at
            // 0, 200 and 400 ms lead to one check at about 700 ms.
            if (pendingStories.empty()) inbox.arrived.wait(hold, ready);
            else if (!inbox.arrived.wait_for(hold, std::chrono::milliseconds(pauseMilliseconds), ready)) {
                // The check runs without the lock, so the reader can go on queueing messages
                // during a long one.
                hold.unlock();
                checkPending();
                continue;
            }
            // The wait ended with an empty queue, so the input is closed; stories still pending
            // are not checked.
            if (inbox.messages.empty()) return shutDown ? 0 : 1;  // the input ended
            body = inbox.messages.front();
            inbox.messages.pop_front();
        }
        // Exceptions are off, so text that is not JSON comes back as a discarded value. Its id
        // cannot be known, hence the null id in the answer.
        json message = json::parse(body, nullptr, false);
        if (message.is_discarded() || !message.is_object()) {
            send({{"jsonrpc", "2.0"}, {"id", nullptr}, {"error", {{"code", -32700}, {"message", "parse error"}}}});
            continue;
        }
        // A message of the wrong shape is answered as an invalid request, never a crash.
        try {
            if (handle(message, shutDown)) return shutDown ? 0 : 1;
        } catch (const json::exception& e) {
            // A malformed notification has no id to answer to and is dropped.
            if (message.contains("id"))
                send({{"jsonrpc", "2.0"}, {"id", message["id"]}, {"error", {{"code", -32600}, {"message", e.what()}}}});
        }
    }
}
