/*
 * Measures the time since a start point against a replaceable time source, by default a running
 * sf::Clock; restart moves the start to now.
 */
#include "HorlogePas.hpp"

#include <SFML/System/Clock.hpp>
#include <utility>

HorlogePas::HorlogePas() : HorlogePas([horloge = sf::Clock()] { return horloge.getElapsedTime(); }) {}

HorlogePas::HorlogePas(Source source) : m_source(std::move(source)), m_debut(m_source()) {}

sf::Time HorlogePas::getElapsedTime() const {
    return m_source() - m_debut;
}

// Reads the source once, so the returned span and the new start agree.
sf::Time HorlogePas::restart() {
    const sf::Time maintenant = m_source();
    const sf::Time ecoule = maintenant - m_debut;
    m_debut = maintenant;
    return ecoule;
}
