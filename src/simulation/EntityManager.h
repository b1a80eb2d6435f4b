#pragma once

#include <cstddef>
#include <map>

class BaseGameEntity;

// Registry of addressable entities by id. Does not own them; an entity leaves it when destroyed.
class EntityManager {
  public:
    static EntityManager* Instance();

    // Keeps an existing entry with the same id.
    void RegisterEntity(BaseGameEntity* e);
    // Erases the entry with the entity's id, but only if it is this entity.
    void RemoveEntity(BaseGameEntity* e);
    BaseGameEntity* GetEntityFromID(int id) const;
    size_t Size() const { return map_.size(); }

  private:
    std::map<int, BaseGameEntity*> map_;
};
