/*
 * Assigns entity ids, setting the next one just past the latest, and unregisters entities on
 * destruction.
 */
#include "simulation/BaseGameEntity.h"

#include "simulation/EntityManager.h"

int BaseGameEntity::m_iNextValidID = 0;

BaseGameEntity::BaseGameEntity(int id) {
    SetID(id);
}

void BaseGameEntity::SetID(int id) {
    id_ = id;
    m_iNextValidID = id + 1;
}

BaseGameEntity::~BaseGameEntity() {
    EntityManager::Instance()->RemoveEntity(this);
}
