#!/usr/bin/env python3
"""Mutation check: does the test suite notice the small slips a real bug would make?

Each mutant of the list (scripts/mutants.txt by default) is one such slip: in one file, one piece of
text replaced by another ("premier < 1" by "premier < 0"). For each one, in turn, this script:

  1. applies it in a copy of the project (build-mutants/ by default), never in the working tree;
  2. builds that copy's "test" preset, incrementally;
  3. runs the tests, the unit tests first, then the others, the package tests (label paquet) left
     out, stopping at the first failure;
  4. runs the failed tests again, to confirm that the failure is the mutant's and not a flaky test's;
  5. puts the file back as it was.

A mutant is then "caught" (a test failed, twice), "missed" (every test passed), "no longer applies"
(its file or its text is not there any more: update the list), or "does not build" (a mistake in the
list). A mutant whose entry gives a reason under "equivalent:" changes no behaviour, so it is
expected to be missed. The last line gives the score. The exit status is 0 when every mutant that
changes behaviour is caught, and 1 otherwise.

Files are named by their path from the project root. When that path no longer exists (the file was
moved), the mutant applies to the one file of that name in the project, wherever it now lies; only
when there is none, or more than one, does it no longer apply. Its old text must occur exactly once
in the file, or be found after a text named with "after:"; the head of the list says how to write an
entry. The copy takes the working tree as it is, uncommitted changes included.

The copy is kept between runs, so that each run builds only what changed: the first one takes a
full build (about ten minutes on two cores), later ones about 10 s a mutant to build and up to 35 s
to test. Before the mutants, the unmutated copy is built and tested (the baseline): the suite must
pass there, or no result would mean anything.

It is not part of ./test or CI. Run it on the whole list before closing an issue that touches the
files it names, and on a subset while working:

  scripts/mutants.py                     every mutant
  scripts/mutants.py --check             only whether each mutant still applies (no build)
  scripts/mutants.py -f LectureTmx.cpp   the mutants of the files whose path contains that text
  scripts/mutants.py -n 3,7-9            mutants 3, 7, 8 and 9, as numbered by --check
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

RACINE = Path(__file__).resolve().parent.parent
LISTE = RACINE / "scripts" / "mutants.txt"
COPIE = RACINE / "build-mutants"
# Folders of the project that are never sources: builds, the copy itself, caches.
EXCLUS = re.compile(r"^(build.*|\.git|\.cache)$")


class Mutant:
    def __init__(self, numero, ligne):
        self.numero = numero
        self.ligne = ligne  # in the list, for messages
        self.fichier = ""
        self.avant = None
        self.apres = None
        self.apres_le = ""  # a text the old one follows, when the old text alone is not unique
        self.pourquoi = ""
        self.equivalent = ""
        self.chemin = None  # the file it applies to, from the root, once found
        self.note = ""  # where it was found, or why it no longer applies

    def titre(self):
        return f"{Path(self.fichier).name}: {self.avant!r} -> {self.apres!r}"


def lit_liste(chemin):
    """The mutants of the list: blocks of 'key: value' lines separated by blank lines; '#' starts a comment."""
    mutants, bloc, debut = [], {}, 0
    cles = {"file", "after", "old", "new", "why", "equivalent"}

    def termine():
        if not bloc:
            return
        manque = {"file", "old", "new"} - bloc.keys()
        if manque:
            sys.exit(f"{chemin}:{debut}: mutant without {', '.join(sorted(manque))}")
        if bloc["old"] == bloc["new"]:
            sys.exit(f"{chemin}:{debut}: mutant whose old and new texts are the same")
        m = Mutant(len(mutants) + 1, debut)
        m.fichier, m.avant, m.apres = bloc["file"], bloc["old"], bloc["new"]
        m.pourquoi, m.equivalent = bloc.get("why", ""), bloc.get("equivalent", "")
        m.apres_le = bloc.get("after", "")
        mutants.append(m)

    for n, ligne in enumerate(chemin.read_text(encoding="utf-8").splitlines(), 1):
        if ligne.startswith("#"):
            continue
        if not ligne.strip():
            termine()
            bloc = {}
            continue
        cle, separateur, valeur = ligne.partition(": ")
        if not separateur and ligne.endswith(":"):
            cle, valeur = ligne[:-1], ""
        if cle not in cles:
            sys.exit(f"{chemin}:{n}: expected one of {', '.join(sorted(cles))} followed by ': ', got {ligne!r}")
        if cle in bloc:
            sys.exit(f"{chemin}:{n}: a second '{cle}' in the same mutant")
        if not bloc:
            debut = n
        bloc[cle] = valeur
    termine()
    return mutants


def fichiers_du_projet():
    """Every file of the project, from the root: tracked or new, not ignored."""
    sortie = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"], cwd=RACINE,
                            check=True, capture_output=True).stdout
    return sorted(p for p in sortie.decode().split("\0") if p and (RACINE / p).is_file())


def situe(mutant, fichiers):
    """Finds the mutant's file (by its path, else by its name) and checks that its old text is there once."""
    if (RACINE / mutant.fichier).is_file():
        mutant.chemin = mutant.fichier
    else:
        nom = Path(mutant.fichier).name
        memes = [f for f in fichiers if Path(f).name == nom]
        if len(memes) != 1:
            combien = "no file of that name is" if not memes else f"{len(memes)} files of that name are"
            mutant.note = f"{mutant.fichier} is gone, and {combien} in the project"
            return False
        mutant.chemin = memes[0]
        mutant.note = f"found at {mutant.chemin}"
    probleme = endroit(mutant, (RACINE / mutant.chemin).read_text(encoding="utf-8"))[1]
    if probleme:
        mutant.note = f"{mutant.chemin} {probleme}"
        mutant.chemin = None
        return False
    return True


def endroit(mutant, texte):
    """Where the mutant's old text is in `texte`: the only occurrence, or the first one after its `after` text,
    which must be there once. Returns the position, or None with what is wrong."""
    debut = 0
    if mutant.apres_le:
        fois = texte.count(mutant.apres_le)
        if fois != 1:
            return None, f"holds the text it follows {fois} times, expected once"
        debut = texte.index(mutant.apres_le) + len(mutant.apres_le)
        position = texte.find(mutant.avant, debut)
        return (position, "") if position >= 0 else (None, "does not hold its old text after the text it follows")
    fois = texte.count(mutant.avant)
    if fois != 1:
        return None, f"holds its old text {fois} times, expected once (or name a text it follows with 'after:')"
    return texte.index(mutant.avant), ""


def synchronise(fichiers):
    """Makes the copy's sources those of the working tree, writing only the files that differ so that the
    build stays incremental, and removing those that are gone."""
    COPIE.mkdir(exist_ok=True)
    voulus = set(fichiers)
    for f in fichiers:
        source, cible = RACINE / f, COPIE / f
        contenu = source.read_bytes()
        if not cible.is_file() or cible.read_bytes() != contenu:
            cible.parent.mkdir(parents=True, exist_ok=True)
            cible.write_bytes(contenu)
        shutil.copymode(source, cible)
    for dossier, sous_dossiers, noms in os.walk(COPIE):
        relatif = Path(dossier).relative_to(COPIE)
        if relatif == Path("."):
            sous_dossiers[:] = [d for d in sous_dossiers if not EXCLUS.match(d) and d != "journal"]
        for nom in noms:
            if (relatif / nom).as_posix() not in voulus:
                (Path(dossier) / nom).unlink()


def journal(nom):
    dossier = COPIE / "journal"
    dossier.mkdir(exist_ok=True)
    return dossier / nom


def lance(commande, fichier_journal, mode="w"):
    """Runs `commande` in the copy, its output in `fichier_journal`; returns its exit status."""
    with open(fichier_journal, mode) as sortie:
        sortie.write("$ " + " ".join(commande) + "\n")
        sortie.flush()
        return subprocess.run(commande, cwd=COPIE, stdout=sortie, stderr=subprocess.STDOUT).returncode


def construit(jobs, fichier_journal):
    if not (COPIE / "build-test" / "CMakeCache.txt").is_file():
        if lance(["cmake", "--preset", "test"], fichier_journal) != 0:
            return False
    return lance(["cmake", "--build", "--preset", "test", f"-j{jobs}"], fichier_journal, "a") == 0


def echecs_enregistres():
    chemin = COPIE / "build-test" / "Testing" / "Temporary" / "LastTestsFailed.log"
    if not chemin.is_file():
        return []
    return [l.split(":", 1)[1].split("  #")[0] for l in chemin.read_text().splitlines() if ":" in l]


# The unit tests first: they take seconds and catch most mutants. Then the rest, the package's left out.
PHASES = [["-L", "^unit$"], ["-LE", "^(unit|paquet)$"]]


def teste(fichier_journal):
    """Runs the tests phase by phase, stopping at the first confirmed failure. Returns the tests that
    failed twice, and those that failed once only (flaky)."""
    instables = []
    for phase in PHASES:
        (COPIE / "build-test" / "Testing" / "Temporary" / "LastTestsFailed.log").unlink(missing_ok=True)
        if lance(["ctest", "--preset", "test", "--stop-on-failure"] + phase, fichier_journal, "a") == 0:
            continue
        premiers = echecs_enregistres()
        if lance(["ctest", "--preset", "test", "--rerun-failed"], fichier_journal, "a") != 0:
            confirmes = echecs_enregistres()
            return confirmes or premiers, instables
        instables += premiers
    return [], instables


def mute(mutant, texte):
    position = endroit(mutant, texte)[0]
    return texte[:position] + mutant.apres + texte[position + len(mutant.avant):]


def choisis(mutants, numeros, noms):
    if numeros:
        voulus = set()
        for morceau in numeros.split(","):
            debut, _, fin = morceau.partition("-")
            try:
                voulus.update(range(int(debut), int(fin or debut) + 1))
            except ValueError:
                sys.exit(f"-n: {numeros!r}, expected numbers and ranges such as 3,7-9")
        mutants = [m for m in mutants if m.numero in voulus]
    if noms:
        mutants = [m for m in mutants if any(n in m.fichier for n in noms)]
    return mutants


def arguments():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--list", type=Path, default=LISTE, help="the list of mutants (default: scripts/mutants.txt)")
    p.add_argument("-n", "--numbers", help="only these mutants, by their number: 3,7-9")
    p.add_argument("-f", "--file", action="append", default=[],
                   help="only the mutants of files whose path in the list contains this text (repeatable)")
    p.add_argument("--check", action="store_true", help="only say whether each mutant still applies; build nothing")
    p.add_argument("--no-baseline", action="store_true",
                   help="skip the unmutated run (only when the copy was just tested unmutated)")
    p.add_argument("-j", "--jobs", type=int, default=2, help="build jobs (default 2)")
    return p.parse_args()


def sous_un_serveur_x():
    """The needs-X and end-to-end tests want a display: without one, the whole run goes under one Xvfb."""
    if os.environ.get("DISPLAY") or os.environ.get("ORPA_MUTANTS_XVFB"):
        return
    if not shutil.which("xvfb-run"):
        sys.exit("mutants.py: no DISPLAY and no xvfb-run (apt-get install xvfb xauth)")
    os.environ["ORPA_MUTANTS_XVFB"] = "1"
    os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1600x1000x24 -noreset",
                           sys.executable, str(Path(__file__).resolve())] + sys.argv[1:])


def main():
    args = arguments()
    tous = lit_liste(args.list)
    fichiers = fichiers_du_projet()
    mutants = choisis(tous, args.numbers, args.file)
    if not mutants:
        sys.exit("mutants.py: no mutant chosen")
    largeur = len(str(len(tous)))
    applicables = [m for m in mutants if situe(m, fichiers)]
    perimes = [m for m in mutants if m.chemin is None]

    if args.check:
        for m in mutants:
            etat = "applies" if m.chemin else "no longer applies"
            note = f" ({m.note})" if m.note else ""
            equivalent = " [equivalent]" if m.equivalent else ""
            print(f"{m.numero:>{largeur}} {etat:<17} {m.titre()}{equivalent}{note}")
        print(f"{len(applicables)} of {len(mutants)} mutants apply")
        return 0 if not perimes else 1

    sous_un_serveur_x()
    synchronise(fichiers)
    print(f"copy of the project: {COPIE}; logs in {COPIE / 'journal'}", flush=True)
    if not args.no_baseline:
        debut = time.monotonic()
        base = journal("base.log")
        if not construit(args.jobs, base):
            sys.exit(f"mutants.py: the unmutated copy does not build; see {base}")
        echoues, instables = teste(base)
        if echoues:
            sys.exit(f"mutants.py: the unmutated copy fails {', '.join(echoues)}; see {base}")
        print(f"baseline: builds and passes ({time.monotonic() - debut:.0f} s)"
              + (f"; flaky: {', '.join(instables)}" if instables else ""), flush=True)

    resultats = {"caught": [], "missed": [], "equivalent": [], "does not build": []}
    for m in perimes:
        print(f"[{m.numero:>{largeur}}] no longer applies: {m.titre()} ({m.note})", flush=True)
    for m in applicables:
        debut = time.monotonic()
        cible = COPIE / m.chemin
        original = cible.read_bytes()
        fichier_journal = journal(f"{m.numero}.log")
        try:
            cible.write_bytes(mute(m, original.decode("utf-8")).encode("utf-8"))
            if not construit(args.jobs, fichier_journal):
                etat, detail = "does not build", f"see {fichier_journal}"
            else:
                echoues, instables = teste(fichier_journal)
                if echoues:
                    etat, detail = "caught", "by " + ", ".join(echoues[:2]) + (" ..." if len(echoues) > 2 else "")
                else:
                    etat = "equivalent" if m.equivalent else "missed"
                    detail = m.equivalent if m.equivalent else (m.pourquoi or "")
                    if instables:
                        detail += f" (flaky, passed on a second run: {', '.join(instables)})"
        finally:
            cible.write_bytes(original)
        if etat == "caught" and m.equivalent:
            detail += "; listed as equivalent, which it is not"
        resultats[etat].append(m)
        duree = time.monotonic() - debut
        note = f" [{m.note}]" if m.note else ""
        print(f"[{m.numero:>{largeur}}] {etat:<10} {m.titre()}{note} ({duree:.0f} s)\n"
              f"{'':>{largeur + 3}}{detail}", flush=True)

    faux_equivalents = [m for m in resultats["caught"] if m.equivalent]
    print()
    print(f"caught {len(resultats['caught'])}, missed {len(resultats['missed'])}, "
          f"equivalent {len(resultats['equivalent'])} (missed, as their reasons say), "
          f"no longer apply {len(perimes)}, do not build {len(resultats['does not build'])}")
    a_attraper = len(resultats["caught"]) - len(faux_equivalents) + len(resultats["missed"])
    print(f"score: {len(resultats['caught']) - len(faux_equivalents)} of {a_attraper} mutants that change "
          f"behaviour caught ({len(mutants)} run of {len(tous)} listed)")
    bon = not (resultats["missed"] or perimes or resultats["does not build"] or faux_equivalents)
    return 0 if bon else 1


if __name__ == "__main__":
    sys.exit(main())
