/*
 * Keeps a map from id to entity pointer, the lookup MessageDispatcher uses to find a telegram's
 * receiver.
 */
#include "simulation/EntityManager.h"

#include "simulation/BaseGameEntity.h"

EntityManager* EntityManager::Instance() {
    static EntityManager instance;
    return &instance;
}

void EntityManager::RegisterEntity(BaseGameEntity* e) {
    if (e)
        map_.emplace(e->ID(), e);
}

void EntityManager::RemoveEntity(BaseGameEntity* e) {
    if (!e)
        return;
    auto it = map_.find(e->ID());
    // A rejected duplicate must not evict the entity already holding its id.
    if (it != map_.end() && it->second == e)
        map_.erase(it);
}

BaseGameEntity* EntityManager::GetEntityFromID(int id) const {
    auto it = map_.find(id);
    return it == map_.end() ? nullptr : it->second;
}
