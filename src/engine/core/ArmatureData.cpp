/*
 * Parses armature documents into data that is read-only once shared, and keeps it registered by
 * name. The parser enforces what playback relies on: unique bone names, parents before children,
 * display indices in range, one key list per bone, and keys and events sorted by frame. A fault in
 * the header or bones rejects the document, while a faulty movement, key or event is only skipped.
 * The store holds a list of registrations under each armature name, tagged with their source; the
 * last in the list is the one handed out.
 */
#include "engine/core/ArmatureData.h"

#include <algorithm>

#include "base/Log.h"
#include "engine/core/AssetDocument.h"

namespace engine {

// The parser calls this while the list is still growing, so there it finds only bones already
// read. Both the duplicate test and the parent order rest on that.
int ArmatureData::boneIndex(const std::string& bone) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == bone)
            return static_cast<int>(i);
    return -1;
}

// If two movements share a name, the first in the document is found.
const ArmatureMovementData* ArmatureData::movement(const std::string& n) const {
    for (const auto& m : movements)
        if (m.name == n)
            return &m;
    return nullptr;
}

namespace {

// A missing key reads as a null value, so it takes the fallback, as does a number written as a
// string.
float Num(const Json::Value& v, const char* key, float fallback) {
    const Json::Value& x = v[key];
    return x.isNumeric() ? x.asFloat() : fallback;
}

} // namespace

ArmatureDataPtr ParseArmatureData(const std::string& text, const std::string& src) {
    auto doc = ParseAssetDocument(text, src, "kb-armature");
    if (!doc)
        return nullptr;
    const Json::Value& root = *doc;
    auto data = std::make_shared<ArmatureData>();
    data->name = root["name"].asString();
    if (data->name.empty()) {
        KbLog("armature: \"%s\" has no name", src.c_str());
        return nullptr;
    }
    const Json::Value& bones = root["bones"];
    if (!bones.isArray()) {
        KbLog("armature: \"%s\" has no bones", src.c_str());
        return nullptr;
    }
    for (const Json::Value& b : bones) {
        ArmatureBoneData bone;
        bone.name = b["name"].asString();
        if (bone.name.empty() || data->boneIndex(bone.name) >= 0) {
            KbLog("armature: \"%s\" has a bone without a name of its own", src.c_str());
            return nullptr;
        }
        const std::string parent = b["parent"].asString();
        if (!parent.empty()) {
            // The bone itself is not in the list yet, so naming itself as parent fails just like
            // naming a later bone. This rules out cycles.
            bone.parent = data->boneIndex(parent);
            if (bone.parent < 0) {
                KbLog("armature: \"%s\" bone \"%s\" comes before its parent \"%s\"", src.c_str(), bone.name.c_str(),
                      parent.c_str());
                return nullptr;
            }
        }
        bone.x = Num(b, "x", 0);
        bone.y = Num(b, "y", 0);
        bone.rotation = Num(b, "rotation", 0);
        bone.scaleX = Num(b, "scaleX", 1);
        bone.scaleY = Num(b, "scaleY", 1);
        bone.z = b["z"].isIntegral() ? b["z"].asInt() : 0;
        for (const Json::Value& d : b["displays"]) {
            ArmatureDisplayData disp;
            disp.frame = d["frame"].asString();
            disp.pivot = ReadPair(d["pivot"], {0.5f, 0.5f});
            bone.displays.push_back(std::move(disp));
        }
        // Without a `display` entry the first display is shown, if there is one. An index out of
        // range hides the bone: with three displays, 3 becomes -1.
        const int shown = b["display"].isIntegral() ? b["display"].asInt() : (bone.displays.empty() ? -1 : 0);
        bone.display = shown >= 0 && shown < int(bone.displays.size()) ? shown : -1;
        data->bones.push_back(std::move(bone));
    }
    for (const Json::Value& m : root["movements"]) {
        ArmatureMovementData mov;
        mov.name = m["name"].asString();
        mov.frames = m["frames"].isIntegral() ? m["frames"].asInt() : 0;
        mov.fps = Num(m, "fps", 0);
        mov.loop = m["loop"].asBool();
        // Written as !(fps > 0) so that a NaN is refused too. Only this movement is dropped; the
        // rest of the document still loads.
        if (mov.name.empty() || mov.frames < 1 || !(mov.fps > 0)) {
            KbLog("armature: \"%s\" movement \"%s\" needs a name, frames >= 1 and fps > 0", src.c_str(),
                  mov.name.c_str());
            continue;
        }
        // Bones without keys get an empty list, because refreshPose indexes boneKeys by bone
        // without a size check.
        mov.boneKeys.resize(data->bones.size());
        const Json::Value& keyed = m["bones"];
        if (keyed.isObject())
            for (const std::string& boneName : keyed.getMemberNames()) {
                const int bi = data->boneIndex(boneName);
                if (bi < 0) {
                    KbLog("armature: \"%s\" movement \"%s\" keys a missing bone \"%s\"", src.c_str(), mov.name.c_str(),
                          boneName.c_str());
                    continue;
                }
                auto& keys = mov.boneKeys[std::size_t(bi)];
                for (const Json::Value& k : keyed[boneName]) {
                    ArmatureKeyframe key;
                    key.frame = k["frame"].isIntegral() ? k["frame"].asInt() : -1;
                    // A key may sit on the end frame itself, where it serves as the target to
                    // blend towards: in a 10 frame movement, 0 to 10 are accepted.
                    if (key.frame < 0 || key.frame > mov.frames) {
                        KbLog("armature: \"%s\" movement \"%s\" has a key outside it", src.c_str(), mov.name.c_str());
                        continue;
                    }
                    key.x = Num(k, "x", 0);
                    key.y = Num(k, "y", 0);
                    key.rotation = Num(k, "rotation", 0);
                    key.scaleX = Num(k, "scaleX", 1);
                    key.scaleY = Num(k, "scaleY", 1);
                    if (k["display"].isIntegral()) {
                        const int di = k["display"].asInt();
                        // A bad index hides the bone. -2 in the document also ends up as -1, so
                        // kKeepDisplay comes only from leaving `display` out or giving no whole
                        // number.
                        key.display = di >= -1 && di < int(data->bones[std::size_t(bi)].displays.size()) ? di : -1;
                    }
                    keys.push_back(key);
                }
                // refreshPose scans forward and needs ascending frames. The stable sort lets the
                // later of two keys on one frame win.
                std::stable_sort(keys.begin(), keys.end(), [](const ArmatureKeyframe& a, const ArmatureKeyframe& b) {
                    return a.frame < b.frame;
                });
            }
        for (const Json::Value& e : m["events"]) {
            ArmatureFrameEvent ev;
            ev.frame = e["frame"].isIntegral() ? e["frame"].asInt() : -1;
            ev.name = e["name"].asString();
            // Unlike keys, events must lie before the end frame: fireEvents leaves out the upper
            // end of its range, so an event on `frames` would not fire.
            if (ev.frame < 0 || ev.frame >= mov.frames || ev.name.empty()) {
                KbLog("armature: \"%s\" movement \"%s\" has an event outside it", src.c_str(), mov.name.c_str());
                continue;
            }
            mov.events.push_back(std::move(ev));
        }
        // Stable, so events on the same frame fire in document order.
        std::stable_sort(mov.events.begin(), mov.events.end(),
                         [](const ArmatureFrameEvent& a, const ArmatureFrameEvent& b) { return a.frame < b.frame; });
        data->movements.push_back(std::move(mov));
    }
    return data;
}

bool ArmatureDataStore::addArmatureFile(const std::string& file) {
    // Registered already: it becomes the latest without being read again (the assets do not change
    // while the game runs, and every footballer of a match re-registers his body's file).
    for (const auto& [name, list] : byName_)
        for (const Registration& r : list)
            if (r.source == file) {
                // This copy has to be taken first: addArmatureData removes the old registration,
                // which destroys `r` and perhaps its whole list. The loops must not go on after
                // that, hence the return.
                ArmatureDataPtr data = r.data;
                addArmatureData(std::move(data), file);
                return true;
            }
    auto text = files_.read(file);
    if (!text) {
        KbLog("armature: no file for \"%s\"", file.c_str());
        return false;
    }
    // Parsed before the store is touched, so an invalid file changes no registration.
    ArmatureDataPtr data = ParseArmatureData(*text, file);
    if (!data)
        return false;
    addArmatureData(std::move(data), file);
    return true;
}

void ArmatureDataStore::addArmatureData(ArmatureDataPtr data, const std::string& source) {
    if (!data)
        return;
    // Keeps one registration per source and moves it to the end: with a and b registered under one
    // name, adding a again gives b, a. It also clears an entry the source had under another name.
    removeArmatureFile(source);
    byName_[data->name].push_back(Registration{source, std::move(data)});
}

// Searches all names, since the map is not keyed by file. Lists left empty are erased with their
// name, and an older registration of the name, if one remains, becomes the current one again.
void ArmatureDataStore::removeArmatureFile(const std::string& file) {
    for (auto it = byName_.begin(); it != byName_.end();) {
        std::erase_if(it->second, [&](const Registration& r) { return r.source == file; });
        it = it->second.empty() ? byName_.erase(it) : std::next(it);
    }
}

ArmatureDataPtr ArmatureDataStore::getArmatureData(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() || it->second.empty() ? nullptr : it->second.back().data;
}

void ArmatureDataStore::clear() {
    byName_.clear();
}

} // namespace engine
