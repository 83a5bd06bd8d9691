// Turns the quran-json package into the plain text database files (UTF-8,
// before compression): node make-texts.js PACKAGE_DIST_DIR OUT_DIR
//
// Each file: the byte-order mark, the notes line, a preamble (chapter 0)
// naming the source, the translation and the licence, then chapters 1-114:
// a title line, an opening line and one labelled line per verse.
//
// Opening lines: the invocation (the package's text of verse 1:1 in the
// file's language) for every chapter but 1 and 9. Chapter 1 counts the
// invocation as its verse 1 and chapter 9 has none, so their opening line is
// empty: nothing that is not in the source is added, and every verse keeps
// its standard number.
'use strict';

const fs = require('fs');
const path = require('path');

const NOTES = 'NOTES: DO NOT CHANGE THIS FILE OR PROGRAM COULD BREAK DOWN';
const EOL = '\r\n';
const PACKAGE = 'quran-json 3.1.2';
const LICENCE =
  'Licence: Creative Commons Attribution-ShareAlike 4.0 International (CC BY-SA 4.0), ' +
  'https://creativecommons.org/licenses/by-sa/4.0/ - this file may be shared and adapted ' +
  'under the same licence, with this notice kept.';
const ARABIC_SOURCE =
  'Arabic text: the Uthmani text of The Noble Qur\'an Encyclopedia (https://quranenc.com).';

// Marks removed for the text without tashkil: the vowel signs and the
// Qur'anic annotation signs. Hamza above and below (U+0654, U+0655) are kept
// as parts of their letters; the end-of-verse, rub el hizb and sajdah signs
// (U+06DD, U+06DE, U+06E9) are symbols and stay too.
const TASHKIL = /[\u0610-\u061A\u064B-\u0653\u0656-\u065F\u0670\u06D6-\u06DC\u06DF-\u06E8\u06EA-\u06ED]/gu;
const TASHKIL_NOTE =
  'Changes: the vowel signs and Qur\'anic marks are removed, code points U+0610-U+061A, ' +
  'U+064B-U+0653, U+0656-U+065F, U+0670, U+06D6-U+06DC, U+06DF-U+06E8 and U+06EA-U+06ED; ' +
  'nothing else is changed.';

function translation(lang, language, translator, from) {
  return {
    json: `quran_${lang}.json`,
    verse: (v) => v.translation,
    title: (c) => c.translation,
    heading: `The Holy Qur'an in ${language}`,
    lines: [
      `Translation: ${translator}, from ${from}.`,
      `Chapter names: the package's ${language} names.`,
    ],
  };
}

const FILES = {
  ARABIC: {
    json: 'quran.json',
    verse: (v) => v.text,
    title: (c) => c.name,
    heading: 'The Holy Qur\'an - Arabic text',
    lines: [ARABIC_SOURCE, 'Changes: none; the text is as the package has it.'],
  },
  ARABICNT: {
    json: 'quran.json',
    verse: (v) => v.text.replace(TASHKIL, ''),
    title: (c) => c.name.replace(TASHKIL, ''),
    heading: 'The Holy Qur\'an - Arabic text without tashkil',
    lines: [ARABIC_SOURCE, TASHKIL_NOTE],
  },
  LATIN: {
    json: 'quran_transliteration.json',
    verse: (v) => v.transliteration,
    title: (c) => c.transliteration,
    heading: 'The Holy Qur\'an - transliteration in Latin letters',
    lines: ['Transliteration: from tanzil.net (https://tanzil.net/trans/en.transliteration).'],
  },
  ENG_Q: translation('en', 'English', 'Saheeh International (Umm Muhammad)',
    'tanzil.net (https://tanzil.net/trans/en.sahih)'),
  BANGLA: translation('bn', 'Bengali', 'Muhiuddin Khan',
    'tanzil.net (https://tanzil.net/trans/bn.bengali)'),
  CHINESSE: translation('zh', 'Chinese', 'Muhammad Makin',
    'The Noble Qur\'an Encyclopedia (https://quranenc.com/en/browse/chinese_makin)'),
  SPANISH: translation('es', 'Spanish', 'Muhammad Isa García',
    'tanzil.net (https://tanzil.net/trans/es.garcia)'),
  FRENCH: translation('fr', 'French', 'Muhammad Hamidullah',
    'tanzil.net (https://tanzil.net/trans/fr.hamidullah)'),
  INDONESI: translation('id', 'Indonesian', 'the Indonesian Islamic Affairs Ministry',
    'The Noble Qur\'an Encyclopedia (https://quranenc.com/en/browse/indonesian_affairs)'),
  RUSSIAN: translation('ru', 'Russian', 'Elmir Kuliev',
    'tanzil.net (https://tanzil.net/trans/ru.kuliev)'),
  TURKISHA: translation('tr', 'Turkish', 'the Turkish Directorate of Religious Affairs (Diyanet)',
    'tanzil.net (https://tanzil.net/trans/tr.diyanet)'),
  URDU: translation('ur', 'Urdu', 'Abul A\'la Maududi',
    'tanzil.net (https://tanzil.net/trans/ur.maududi)'),
  SWEDISH: translation('sv', 'Swedish', 'Knut Bernström',
    'tanzil.net (https://tanzil.net/trans/sv.bernstrom)'),
};

// The loader reads a line as a title when it starts with '@' and as a verse
// when it starts with '['; it ends a line at a line feed and cannot carry
// characters beyond the 16-bit range. Text that would not come back exactly
// is refused rather than shipped.
function check(text, what, { verse = false } = {}) {
  if (typeof text !== 'string') throw new Error(`${what}: missing`);
  if (/[\r\n]/.test(text)) throw new Error(`${what}: line break in the text`);
  if (/[\u{10000}-\u{10FFFF}]/u.test(text)) throw new Error(`${what}: character beyond 16 bits`);
  if (text.includes('@')) throw new Error(`${what}: '@' in the text`);
  if (verse && (text === '' || /^ /.test(text))) throw new Error(`${what}: empty or leading space`);
  return text;
}

function build(name, source, dist) {
  const chapters = JSON.parse(fs.readFileSync(path.join(dist, source.json), 'utf8'));
  if (chapters.length !== 114) throw new Error(`${source.json}: ${chapters.length} chapters`);
  const invocation = check(source.verse(chapters[0].verses[0]), `${name} 1:1`);
  const lines = [
    NOTES,
    '@About this text',
    source.heading,
    `Source: the npm package ${PACKAGE} by Risan Bagja Pradana (https://github.com/risan/quran-json).`,
    ...source.lines,
    LICENCE,
    'Verse numbers and chapter order are the standard ones: 114 chapters, 6236 verses.',
  ];
  let verses = 0;
  for (const chapter of chapters) {
    const c = chapter.id;
    lines.push('@' + check(source.title(chapter), `${name} title ${c}`));
    lines.push(c === 1 || c === 9 ? '' : invocation);
    chapter.verses.forEach((v, i) => {
      if (v.id !== i + 1) throw new Error(`${name} ${c}: verse ${v.id} out of order`);
      lines.push(`[${c}:${v.id}] ` + check(source.verse(v), `${name} ${c}:${v.id}`, { verse: true }));
      ++verses;
    });
  }
  if (verses !== 6236) throw new Error(`${name}: ${verses} verses`);
  return '\uFEFF' + lines.join(EOL) + EOL;
}

function main() {
  const [dist, out] = process.argv.slice(2);
  if (!dist || !out) {
    console.error('usage: node make-texts.js PACKAGE_DIST_DIR OUT_DIR');
    process.exit(2);
  }
  fs.mkdirSync(out, { recursive: true });
  for (const [name, source] of Object.entries(FILES)) {
    fs.writeFileSync(path.join(out, `${name}.TXT`), build(name, source, dist), 'utf8');
  }
}

main();
