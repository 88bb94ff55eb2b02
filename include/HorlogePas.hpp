#ifndef ORPA_HORLOGEPAS_HPP
#define ORPA_HORLOGEPAS_HPP

#include <SFML/System/Time.hpp>
#include <functional>

/// The step clock: started with the loop state, sampled once per frame and restarted by the movement
/// rules. It reads the time from a source, sf::Clock in the game, so that a test can give it times of
/// its own choosing instead of waiting for them.
class HorlogePas {
public:
    /// A time source: the time elapsed since some fixed moment; it must never go back.
    using Source = std::function<sf::Time()>;

    /// A clock that reads the system's steady time through sf::Clock, started now.
    HorlogePas();

    /// A clock that reads `source`, started at the source's current reading.
    explicit HorlogePas(Source source);

    /// The time since the clock was made or last restarted.
    sf::Time getElapsedTime() const;

    /// Starts counting from now again and returns the time that the restart ended.
    sf::Time restart();

private:
    Source m_source;  ///< where the time comes from
    sf::Time m_debut; ///< the source's reading at the last start
};

#endif
