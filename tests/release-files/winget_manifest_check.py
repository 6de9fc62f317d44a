#!/usr/bin/env python3
"""Checks the winget manifests of one version (the version, installer and default locale
files that scripts/release writes) against what the manifest schema requires of the
fields they use, and against what the caller expects of their values.

Usage: winget_manifest_check.py FOLDER [MANIFEST:PATH=VALUE...]
  MANIFEST is version, installer or defaultLocale; PATH names a field, with list items
  by number (installer:Installers.0.InstallerSha256=...).

Every problem is printed; the status is 1 when there is any. The schema is that of
manifest version 1.12.0: each field's type, pattern, length and allowed values, the
fields each manifest and each installer must have, and that every file names the same
package and version. A field the schema has but these manifests do not use is reported
as unknown, so that a misspelt name cannot pass for an optional field.
"""
import datetime
import re
import sys

import yaml

IDENTIFIER = r'^[^.\s\\/:*?"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?"<>|\x01-\x1f]{1,32}){1,7}$'
VERSION = r'^[^\\/:*?"<>|\x01-\x1f]+$'
LOCALE = r'^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$'
NUMBER = r'(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])'
URL = r'^[Hh][Tt][Tt][Pp][Ss]?://.+$'
SHA256 = r'^[A-Fa-f0-9]{64}$'


def text(low=None, high=None, pattern=None, enum=None, const=None, date=False):
    return {'type': 'string', 'min': low, 'max': high, 'pattern': pattern, 'enum': enum,
            'const': const, 'date': date}


def mapping(fields, required=()):
    return {'type': 'object', 'fields': fields, 'required': required}


def sequence(item, low=0, high=None, unique=False):
    return {'type': 'array', 'item': item, 'min': low, 'max': high, 'unique': unique}


INSTALLER_TYPES = ['msix', 'msi', 'appx', 'exe', 'zip', 'inno', 'nullsoft', 'wix', 'burn',
                   'pwa', 'portable', 'font']
CODE = text(1, 255)
SWITCH = text(1, 512)
SWITCHES = mapping({'Silent': SWITCH, 'SilentWithProgress': SWITCH, 'Interactive': SWITCH,
                    'InstallLocation': SWITCH, 'Log': SWITCH, 'Upgrade': SWITCH,
                    'Custom': text(1, 2048)})
SCOPE = text(enum=['user', 'machine'])
APPS_AND_FEATURES = sequence(mapping({
    'DisplayName': text(1, 256), 'Publisher': text(1, 256), 'DisplayVersion': text(1, 128),
    'ProductCode': CODE, 'UpgradeCode': CODE, 'InstallerType': text(enum=INSTALLER_TYPES)}),
    high=128, unique=True)
# What the installer manifest may say at its top and for each installer alike.
SHARED = {
    'InstallerType': text(enum=INSTALLER_TYPES), 'Scope': SCOPE,
    'InstallerSwitches': SWITCHES,
    'UpgradeBehavior': text(enum=['install', 'uninstallPrevious', 'deny']),
    'ReleaseDate': text(date=True), 'ProductCode': CODE,
    'AppsAndFeaturesEntries': APPS_AND_FEATURES,
}
INSTALLER = mapping(dict(SHARED, **{
    'Architecture': text(enum=['x86', 'x64', 'arm', 'arm64', 'neutral']),
    'InstallerUrl': text(high=2048, pattern=URL),
    'InstallerSha256': text(pattern=SHA256),
}), required=('Architecture', 'InstallerUrl', 'InstallerSha256'))


def manifest(kind, fields, required):
    common = {
        'PackageIdentifier': text(high=128, pattern=IDENTIFIER),
        'PackageVersion': text(high=128, pattern=VERSION),
        'ManifestType': text(const=kind),
        'ManifestVersion': text(pattern=rf'^{NUMBER}(\.{NUMBER}){{2}}$'),
    }
    return mapping(dict(common, **fields),
                   ('PackageIdentifier', 'PackageVersion') + required +
                   ('ManifestType', 'ManifestVersion'))


OPTIONAL_URL = text(high=2048, pattern=URL)
SCHEMAS = {
    'version': manifest('version', {'DefaultLocale': text(high=20, pattern=LOCALE)},
                        ('DefaultLocale',)),
    'installer': manifest('installer', dict(SHARED, Installers=sequence(INSTALLER, 1, 1024)),
                          ('Installers',)),
    'defaultLocale': manifest('defaultLocale', {
        'PackageLocale': text(high=20, pattern=LOCALE),
        'Publisher': text(2, 256), 'PackageName': text(2, 256), 'License': text(3, 512),
        'ShortDescription': text(3, 256), 'Description': text(3, 10000),
        'Copyright': text(3, 512), 'Moniker': text(1, 40),
        'Tags': sequence(text(1, 40), high=16, unique=True),
        'PublisherUrl': OPTIONAL_URL, 'PackageUrl': OPTIONAL_URL, 'LicenseUrl': OPTIONAL_URL,
    }, ('PackageLocale', 'Publisher', 'PackageName', 'License', 'ShortDescription')),
}


def check(value, schema, where, problems):
    kind = schema['type']
    if kind == 'string':
        # YAML reads an unquoted 1.10 as a number, {…} as a mapping and 2024-01-31 as a
        # date; winget wants the text.
        if not isinstance(value, str):
            problems.append(f'{where}: a {type(value).__name__}, not a string: {value!r}')
            return
        if schema['min'] is not None and len(value) < schema['min']:
            problems.append(f'{where}: shorter than {schema["min"]} characters')
        if schema['max'] is not None and len(value) > schema['max']:
            problems.append(f'{where}: longer than {schema["max"]} characters')
        if schema['pattern'] and not re.search(schema['pattern'], value):
            problems.append(f'{where}: {value!r} is not of the form {schema["pattern"]}')
        if schema['enum'] and value not in schema['enum']:
            problems.append(f'{where}: {value!r} is none of {", ".join(schema["enum"])}')
        if schema['const'] and value != schema['const']:
            problems.append(f'{where}: {value!r}, not {schema["const"]!r}')
        if schema['date']:
            try:
                datetime.date.fromisoformat(value)
            except ValueError:
                problems.append(f'{where}: {value!r} is not a date (YYYY-MM-DD)')
    elif kind == 'array':
        if not isinstance(value, list):
            problems.append(f'{where}: not a list')
            return
        if len(value) < schema['min'] or (schema['max'] and len(value) > schema['max']):
            problems.append(f'{where}: {len(value)} items, not {schema["min"]} to {schema["max"]}')
        if schema['unique'] and len({yaml.safe_dump(item) for item in value}) < len(value):
            problems.append(f'{where}: an item twice')
        for index, item in enumerate(value):
            check(item, schema['item'], f'{where}.{index}', problems)
    else:
        if not isinstance(value, dict):
            problems.append(f'{where}: not a mapping')
            return
        label = where or 'the manifest'
        for name in schema['required']:
            if name not in value:
                problems.append(f'{label}: {name} is required')
        for name, item in value.items():
            if name not in schema['fields']:
                problems.append(f'{label}: {name} is not a field the check knows')
            else:
                check(item, schema['fields'][name], f'{where}.{name}' if where else name,
                      problems)


class UniqueKeyLoader(yaml.SafeLoader):
    """A mapping with one key twice is an error, not the last value silently."""

    def construct_mapping(self, node, deep=False):
        keys = [self.construct_object(key, deep=deep) for key, _ in node.value]
        for key in keys:
            if keys.count(key) > 1:
                raise yaml.constructor.ConstructorError(
                    None, None, f'{key} appears twice', node.start_mark)
        return super().construct_mapping(node, deep)


def field(document, path):
    for part in path.split('.'):
        if isinstance(document, list) and part.isdigit() and int(part) < len(document):
            document = document[int(part)]
        elif isinstance(document, dict) and part in document:
            document = document[part]
        else:
            return None
    return document


def main(folder, expectations):
    problems = []
    documents = {}
    identifier = 'Lumabreeze.Lumabreeze'
    files = {'version': f'{identifier}.yaml', 'installer': f'{identifier}.installer.yaml'}
    try:
        with open(f'{folder}/{files["version"]}', encoding='utf-8') as stream:
            locale = (yaml.load(stream, UniqueKeyLoader) or {}).get('DefaultLocale')
    except (OSError, yaml.YAMLError) as error:
        locale = None
        problems.append(f'{files["version"]}: {error}')
    files['defaultLocale'] = f'{identifier}.locale.{locale}.yaml'
    for kind, name in files.items():
        try:
            with open(f'{folder}/{name}', encoding='utf-8') as stream:
                documents[kind] = yaml.load(stream, UniqueKeyLoader)
        except (OSError, yaml.YAMLError) as error:
            problems.append(f'{name}: {error}')
            continue
        where = []
        check(documents[kind], SCHEMAS[kind], '', where)
        problems += [f'{name}: {problem}' for problem in where]
    # The three files are one version of one package, named after it.
    for name in ('PackageIdentifier', 'PackageVersion', 'ManifestVersion'):
        values = {kind: field(document, name) for kind, document in documents.items()}
        if len(set(map(repr, values.values()))) > 1:
            problems.append(f'{name} differs between the files: {values}')
    if field(documents.get('version'), 'PackageIdentifier') != identifier:
        problems.append(f'the files are named after {identifier}, which they do not name')
    for expectation in expectations:
        target, _, expected = expectation.partition('=')
        kind, _, path = target.partition(':')
        actual = field(documents.get(kind), path)
        if actual != expected:
            problems.append(f'{kind} {path}: {actual!r}, expected {expected!r}')
    for problem in problems:
        print(f'    {problem}')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], sys.argv[2:]))
