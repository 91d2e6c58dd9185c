// Prints the package's own analysis of each word read from standard input (one per line) as
// "word<TAB>normal form<TAB>part of speech<TAB>normal forms of all analyses, distinct, joined by |",
// for comparison with our analyser.
// usage: node azreference.js AZ_PACKAGE_DIR [--bench]
// With --bench it prints only timing figures: load ms, words per second, resident MB of the dictionary.
'use strict';
const path = require('path');
const fs = require('fs');

const azDir = process.argv[2];
const bench = process.argv.includes('--bench');
const rssBefore = process.memoryUsage().rss;
const started = process.hrtime.bigint();
const Az = require(path.resolve(azDir));
// The search lower-cases titles before analysis, so a lower-case word may still be a name.
const config = { ignoreCase: true };
// All analyses are compared as the dictionary gives them: without the package's guesses at
// doubled letters ("аббату" read as "абату").
const allConfig = { ignoreCase: true, stutter: 0 };
// Marks of the package that are not OpenCorpora parts of speech: numbers, Latin, punctuation, unknown.
const noPos = new Set(['NUMB', 'LATN', 'PNCT', 'ROMN', 'UNKN']);

function normalOf(parse) {
  return String(parse.normalize() || parse).toLowerCase();
}

function analyse(word) {
  const parses = Az.Morph(word, config);
  if (!parses.length) {
    return [word.toLowerCase(), '', word.toLowerCase()];
  }
  const best = parses[0];
  const pos = best.tag.POS && !noPos.has(best.tag.POS) ? best.tag.POS : '';
  const all = [...new Set(Az.Morph(word, allConfig).map(normalOf))];
  return [normalOf(best), pos, (all.length ? all : [normalOf(best)]).join('|')];
}

Az.Morph.init(path.join(path.resolve(azDir), 'dicts'), (err) => {
  if (err) {
    console.error('cannot load the dictionary: ' + err);
    process.exit(1);
  }
  const loadMs = Number(process.hrtime.bigint() - started) / 1e6;
  const words = fs.readFileSync(0, 'utf8').split('\n').filter((w) => w.length > 0);
  if (bench) {
    const rssLoaded = process.memoryUsage().rss;
    const t0 = process.hrtime.bigint();
    let sink = 0;
    for (const w of words) {
      sink += analyse(w)[0].length;
    }
    const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
    console.log(`load_ms\t${loadMs.toFixed(1)}`);
    console.log(`words_per_second\t${Math.round(words.length / seconds)}`);
    console.log(`resident_mb\t${((rssLoaded - rssBefore) / 1048576).toFixed(1)}`);
    console.log(`checksum\t${sink}`);
    return;
  }
  const out = [];
  for (const w of words) {
    const [normal, pos, all] = analyse(w);
    out.push(w + '\t' + normal + '\t' + pos + '\t' + all);
  }
  process.stdout.write(out.join('\n') + '\n');
});
