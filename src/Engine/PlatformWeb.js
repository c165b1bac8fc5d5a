// The browser's storage behind the web build's data folder, linked with --js-library; and
// the page named in the app's language.
//
// The folder is a MEMFS tree mounted as IDBFS, and the storage keeps it in IDBFS's layout: the
// database named after the folder (the app's web data folder; version 21), the store
// 'FILE_DATA' with its 'timestamp' index, one record per entry under its full path,
// {timestamp, mode, contents} for a file and {timestamp, mode} for a folder inside it. Loading
// is IDBFS's own FS.syncfs(true).
// Copies are ours: IDBFS's save direction lists the storage before it writes (two round trips
// after the change) and never answers when its transaction aborts, as a full storage makes it.
//
// A copy is one transaction, opened before the call returns, that puts every entry which
// differs from what the storage holds and deletes every entry gone from the folder. What the
// storage holds is known here: what it held at load, with the changes of each copy applied
// when that copy completes. Copies may overlap; each one also writes again whatever the copies
// still under way touch, so that whichever of them fail, the storage ends as the folder was
// when one of them began.
//
// Answers go to C through the exported pexilo_web_storage_loaded(ok),
// pexilo_web_storage_copied(result: 0 complete, 1 storage full, 2 failed, 3 no storage) and
// pexilo_web_storage_persisted(answer).
//
// Asset files the build was shipped without are fetched from the page's folder and written
// into the file system; pexilo_web_asset_fetched(id, ok) answers.
mergeInto(LibraryManager.library, {
    // What the app gives before anything else: the title its console lines begin with and the
    // name of the tabs' lock and channel.
    $PexiloApp: {
        title: '',
        tabLock: '',
        tell: function(text) {
            return PexiloApp.title + ': ' + text;
        }
    },

    pexilo_web_identity__deps: ['$PexiloApp'],
    pexilo_web_identity: function(title, tabLock) {
        PexiloApp.title = UTF8ToString(title);
        PexiloApp.tabLock = UTF8ToString(tabLock);
    },

    // The page in the language the app speaks: its lang, its title and description, and the
    // manifest of that language, which the build writes beside the page.
    pexilo_web_app_language: function(tag, name, description) {
        tag = UTF8ToString(tag);
        name = UTF8ToString(name);
        description = UTF8ToString(description);
        document.documentElement.lang = tag;
        document.title = description ? name + ' \u2013 ' + description : name;
        var meta = document.querySelector('meta[name="description"]');
        if (meta) {
            meta.setAttribute('content', description);
        }
        var manifest = document.querySelector('link[rel="manifest"]');
        if (manifest) {
            manifest.setAttribute('href', 'manifest_' + tag + '.webmanifest');
        }
    },

    // The page's main loop while the app has nothing new to draw: paused, with a timer that
    // resumes it (the first routine due, the clock's next second); the player's input, a change
    // of the page's size, focus or visibility, and every answer of the browser to the app
    // (pexilo_web_wake) resume it at once. The frame then runs at the next animation frame, as
    // it would have in a loop that never paused.
    $PexiloLoop__deps: ['emscripten_resume_main_loop'],
    $PexiloLoop: {
        asleep: false,
        timer: 0,
        watching: false,
        wake: function() {
            if (!PexiloLoop.asleep) {
                return;
            }
            PexiloLoop.asleep = false;
            clearTimeout(PexiloLoop.timer);
            _emscripten_resume_main_loop();
        },
        watch: function() {
            if (PexiloLoop.watching) {
                return;
            }
            PexiloLoop.watching = true;
            // Listened to before SDL's own handlers see them (capture), and never held up.
            var options = {capture: true, passive: true};
            ['keydown', 'keyup', 'mousedown', 'mouseup', 'mousemove', 'wheel', 'touchstart',
             'touchmove', 'touchend', 'touchcancel', 'pointerdown', 'pointerup', 'resize',
             'orientationchange', 'focus', 'blur'].forEach(function(name) {
                window.addEventListener(name, PexiloLoop.wake, options);
            });
            ['visibilitychange', 'fullscreenchange'].forEach(function(name) {
                document.addEventListener(name, PexiloLoop.wake, options);
            });
        }
    },

    pexilo_web_sleep__deps: ['$PexiloLoop', 'emscripten_pause_main_loop'],
    pexilo_web_sleep: function(ms) {
        PexiloLoop.watch();
        if (PexiloLoop.asleep) {
            clearTimeout(PexiloLoop.timer);
        }
        _emscripten_pause_main_loop();
        PexiloLoop.asleep = true;
        PexiloLoop.timer = setTimeout(PexiloLoop.wake, ms);
    },

    // SDL makes its WebGL context through emscripten's EGL, with EGL's context attributes.
    pexilo_web_preserve_drawing_buffer__deps: ['$EGL'],
    pexilo_web_preserve_drawing_buffer: function() {
        EGL.contextAttributes.preserveDrawingBuffer = true;
    },

    pexilo_web_wake__deps: ['$PexiloLoop'],
    pexilo_web_wake: function() {
        PexiloLoop.wake();
    },

    // Files for and from the player. A file for the player (a backup) is downloaded by the
    // browser. A file the player chooses in the page's picker (#pexilo-file) or drops on the
    // page is written under /given/ and handed to the app (pexilo_web_file_given), at most
    // maxBytes of it: the app reads no more.
    $PexiloFiles__deps: ['$FS', '$PexiloApp'],
    $PexiloFiles: {
        watching: false,
        count: 0,
        maxBytes: 0,
        take: function(file) {
            if (!file) {
                return;
            }
            file.slice(0, PexiloFiles.maxBytes).arrayBuffer().then(function(buffer) {
                var name = String(file.name || 'file').replace(/[^A-Za-z0-9._-]/g, '_');
                var path = '/given/' + (++PexiloFiles.count) + '-' + name;
                FS.mkdirTree('/given');
                FS.writeFile(path, new Uint8Array(buffer));
                Module['ccall']('pexilo_web_file_given', null, ['string'], [path]);
            }).catch(function(e) {
                console.warn(PexiloApp.tell('the file could not be read: ' + e));
                Module['ccall']('pexilo_web_file_given', null, ['string'], ['']);
            });
        },
        input: function() {
            var input = document.getElementById('pexilo-file');
            if (!input) {
                input = document.createElement('input');
                input.type = 'file';
                input.id = 'pexilo-file';
                input.accept = '.json,application/json';
                input.style.display = 'none';
                input.addEventListener('change', function() {
                    PexiloFiles.take(input.files && input.files[0]);
                    input.value = '';
                });
                document.body.appendChild(input);
            }
            return input;
        },
        watch: function(maxBytes) {
            PexiloFiles.maxBytes = maxBytes;
            if (PexiloFiles.watching) {
                return;
            }
            PexiloFiles.watching = true;
            PexiloFiles.input();
            window.addEventListener('dragover', function(e) {
                e.preventDefault();
            });
            window.addEventListener('drop', function(e) {
                e.preventDefault();
                var files = e.dataTransfer && e.dataTransfer.files;
                PexiloFiles.take(files && files[0]);
            });
        }
    },

    pexilo_web_watch_files__deps: ['$PexiloFiles'],
    pexilo_web_watch_files: function(maxBytes) {
        PexiloFiles.watch(maxBytes);
    },

    // Opens the page's file picker; the browser lets a page do so shortly after the player's
    // tap, which is when the app asks.
    pexilo_web_choose_file__deps: ['$PexiloFiles'],
    pexilo_web_choose_file: function() {
        PexiloFiles.input().click();
    },

    pexilo_web_download__deps: ['$PexiloApp'],
    pexilo_web_download: function(name, text) {
        try {
            var blob = new Blob([UTF8ToString(text)], {type: 'application/json'});
            var url = URL.createObjectURL(blob);
            var link = document.createElement('a');
            link.href = url;
            link.download = UTF8ToString(name);
            link.style.display = 'none';
            document.body.appendChild(link);
            link.click();
            link.remove();
            setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
            return 1;
        } catch (e) {
            console.error(PexiloApp.tell('the download could not start: ' + e));
            return 0;
        }
    },

    $PexiloStorage__deps: ['$FS', '$IDBFS', '$PexiloApp'],
    $PexiloStorage: {
        STORE: 'FILE_DATA',
        VERSION: 21,  // IDBFS.DB_VERSION
        folder: null,
        db: null,
        opening: false,
        // path -> {mode, timestamp, contents}: what the storage holds (contents null for a
        // folder); null while that is not known (a connection lost and opened again).
        stored: {},
        pending: [],  // copies under way, oldest first: {puts: {path: entry}, deletes: [path]}

        // Opens the database as IDBFS does, creating its store and index when they are missing.
        open: function(callback) {
            var request;
            try {
                request = indexedDB.open(PexiloStorage.folder, PexiloStorage.VERSION);
            } catch (e) {
                return callback(null, e);
            }
            request.onupgradeneeded = function() {
                var db = request.result;
                var store = db.objectStoreNames.contains(PexiloStorage.STORE)
                                ? request.transaction.objectStore(PexiloStorage.STORE)
                                : db.createObjectStore(PexiloStorage.STORE);
                if (!store.indexNames.contains('timestamp')) {
                    store.createIndex('timestamp', 'timestamp', {unique: false});
                }
            };
            request.onsuccess = function() {
                var db = request.result;
                // The browser may close it (site data cleared): the next copy opens it again.
                db.onclose = function() {
                    if (PexiloStorage.db === db) {
                        PexiloStorage.db = null;
                    }
                };
                callback(db, null);
            };
            request.onerror = function(event) {
                event.preventDefault();
                callback(null, request.error);
            };
        },

        // Every entry under the folder, as IDBFS's list of the folder finds them.
        list: function() {
            var entries = {};
            var check = [PexiloStorage.folder];
            while (check.length) {
                var folder = check.pop();
                FS.readdir(folder).forEach(function(name) {
                    if (name === '.' || name === '..') {
                        return;
                    }
                    var path = folder + '/' + name;
                    var stat = FS.stat(path);
                    if (FS.isDir(stat.mode)) {
                        check.push(path);
                        entries[path] = {mode: stat.mode, timestamp: stat.mtime, contents: null};
                    } else if (FS.isFile(stat.mode)) {
                        entries[path] = {
                            mode: stat.mode,
                            timestamp: stat.mtime,
                            contents: FS.readFile(path)
                        };
                    }
                });
            }
            return entries;
        },

        same: function(a, b) {
            if (a.mode !== b.mode || (a.contents === null) !== (b.contents === null)) {
                return false;
            }
            if (a.contents === null) {
                return true;
            }
            if (a.contents.length !== b.contents.length) {
                return false;
            }
            for (var i = 0; i < a.contents.length; ++i) {
                if (a.contents[i] !== b.contents[i]) {
                    return false;
                }
            }
            return true;
        },

        record: function(entry) {
            return entry.contents === null
                       ? {timestamp: entry.timestamp, mode: entry.mode}
                       : {timestamp: entry.timestamp, mode: entry.mode, contents: entry.contents};
        },

        // Starts a copy. 1: started; 0: the storage already holds the folder; -1: it cannot
        // start now (no connection: one is being opened); -2: it never can (no storage).
        copy: function() {
            if (PexiloStorage.folder === null) {
                return -2;
            }
            if (PexiloStorage.db === null) {
                PexiloStorage.reopen();
                return -1;
            }
            var now = PexiloStorage.list();
            var stored = PexiloStorage.stored;
            var whole = stored === null;  // the storage's contents are not known: rewrite it
            var touched = {};
            PexiloStorage.pending.forEach(function(copy) {
                Object.keys(copy.puts).forEach(function(path) {
                    touched[path] = true;
                });
                copy.deletes.forEach(function(path) {
                    touched[path] = true;
                });
            });
            var puts = {};
            var putPaths = Object.keys(now).filter(function(path) {
                return whole || touched[path] || !stored[path] ||
                       !PexiloStorage.same(stored[path], now[path]);
            });
            putPaths.forEach(function(path) {
                puts[path] = now[path];
            });
            var deletes = whole ? [] : Object.keys(stored).concat(Object.keys(touched));
            deletes = deletes.filter(function(path, i) {
                return !now[path] && deletes.indexOf(path) === i;
            });
            if (!whole && putPaths.length === 0 && deletes.length === 0) {
                return 0;
            }
            var transaction;
            try {
                transaction = PexiloStorage.db.transaction([PexiloStorage.STORE], 'readwrite');
            } catch (e) {
                // The connection is closing or closed: open another.
                console.error(
                    PexiloApp.tell('a copy to the browser storage could not start: ' + e));
                PexiloStorage.db = null;
                PexiloStorage.reopen();
                return -1;
            }
            try {
                var store = transaction.objectStore(PexiloStorage.STORE);
                if (whole) {
                    store.clear();
                }
                // Folders before the files in them, files before their folders go.
                putPaths.sort().forEach(function(path) {
                    store.put(PexiloStorage.record(now[path]), path);
                });
                deletes.sort().reverse().forEach(function(path) {
                    store.delete(path);
                });
            } catch (e) {
                // A request refused: nothing of this copy may stay.
                console.error(PexiloApp.tell('a copy to the browser storage was refused: ' + e));
                transaction.abort();
                return -1;
            }
            var copy = {puts: puts, deletes: deletes, whole: whole};
            PexiloStorage.pending.push(copy);
            var finish = function(failure) {
                PexiloStorage.pending.splice(PexiloStorage.pending.indexOf(copy), 1);
                if (failure === 0) {
                    if (copy.whole) {
                        PexiloStorage.stored = {};
                    }
                    if (PexiloStorage.stored !== null) {
                        putPaths.forEach(function(path) {
                            PexiloStorage.stored[path] = puts[path];
                        });
                        deletes.forEach(function(path) {
                            delete PexiloStorage.stored[path];
                        });
                    }
                } else if (PexiloStorage.pending.length > 0) {
                    return;  // a later copy writes this one's entries too: its answer counts
                }
                Module['_pexilo_web_storage_copied'](failure);
            };
            // A failed request aborts the transaction (its error is not prevented), so
            // every copy ends in complete or abort.
            transaction.oncomplete = function() {
                finish(0);
            };
            transaction.onabort = function() {
                var error = transaction.error;
                console.error(PexiloApp.tell(
                    'the browser storage did not take a copy: ' +
                    (error ? error.name + ': ' + error.message : 'aborted')));
                finish(error && error.name === 'QuotaExceededError' ? 1 : 2);
            };
            // Sent now: a page closed right after still has its copy committed.
            if (transaction.commit) {
                transaction.commit();
            }
            return 1;
        },

        // A connection lost during the visit: open another; the next copy rewrites the
        // storage whole, as nothing tells what it holds now.
        reopen: function() {
            if (PexiloStorage.opening) {
                return;
            }
            PexiloStorage.opening = true;
            PexiloStorage.open(function(db, error) {
                PexiloStorage.opening = false;
                if (db) {
                    PexiloStorage.db = db;
                    PexiloStorage.stored = null;
                } else {
                    console.error(
                        PexiloApp.tell('the browser storage cannot be opened again: ' + error));
                    Module['_pexilo_web_storage_copied'](3);
                }
            });
        }
    },

    // Mounts the folder and loads what the storage holds; answers 1 when it was read (empty or
    // not), 0 when the browser gives no storage or it could not be read.
    pexilo_web_storage_load__deps: ['$PexiloApp', '$PexiloStorage'],
    pexilo_web_storage_load: function(path) {
        var folder = UTF8ToString(path);
        try {
            FS.mkdir(folder);
        } catch (e) {
            // It exists already.
        }
        FS.mount(IDBFS, {}, folder);
        var loaded = function(ok) {
            Module['_pexilo_web_storage_loaded'](ok ? 1 : 0);
        };
        // Our own connection first: it tells a storage the browser refuses from an empty one,
        // and it stays open for the copies.
        PexiloStorage.folder = folder;
        PexiloStorage.open(function(db, error) {
            if (!db) {
                console.error(PexiloApp.tell('the browser storage cannot be opened: ' + error));
                PexiloStorage.folder = null;
                return loaded(false);
            }
            FS.syncfs(true, function(error) {
                if (error) {
                    // Never copied to: the storage may hold what this visit could not read.
                    console.error(PexiloApp.tell('reading the browser storage failed: ' + error));
                    db.close();
                    PexiloStorage.folder = null;
                    return loaded(false);
                }
                PexiloStorage.db = db;
                PexiloStorage.stored = PexiloStorage.list();
                loaded(true);
            });
        });
    },

    pexilo_web_storage_copy__deps: ['$PexiloStorage'],
    pexilo_web_storage_copy: function() {
        return PexiloStorage.copy();
    },

    // How many copies are under way.
    pexilo_web_storage_busy__deps: ['$PexiloStorage'],
    pexilo_web_storage_busy: function() {
        return PexiloStorage.pending.length;
    },

    // One tab at a time holds the data folder: the Web Lock the app names, held for as long as
    // the tab has it (the browser lets it go when the tab closes or crashes). The others wait in
    // line for it; 'ask' on the broadcast channel of the same name asks the holder to let go.
    $PexiloTabs__deps: ['$PexiloApp', '$PexiloStorage', '$FS'],
    $PexiloTabs: {
        release: null,  // lets the lock go; null while this tab does not hold it
        channel: null,

        hold: function() {
            return new Promise(function(resolve) {
                PexiloTabs.release = resolve;
            });
        },

        // Waits in line; once the lock comes, loads the folder again (the other tab wrote it
        // since) and only then says so.
        wait: function() {
            navigator.locks.request(PexiloApp.tabLock, function() {
                FS.syncfs(true, function(error) {
                    if (error) {
                        // What this tab holds may be older than the storage: never write it.
                        console.error(
                            PexiloApp.tell('reading the browser storage again failed: ' + error));
                        PexiloStorage.folder = null;
                    } else if (PexiloStorage.folder !== null) {
                        PexiloStorage.stored = PexiloStorage.list();
                    }
                    Module['_pexilo_web_tab_taken']();
                });
                return PexiloTabs.hold();
            }).catch(function(e) {
                console.error(PexiloApp.tell('waiting for the data folder failed: ' + e));
            });
        }
    },

    // Asks for the lock at once; answers through pexilo_web_tab_first(held), and a tab that
    // did not get it waits in line.
    pexilo_web_tab_start__deps: ['$PexiloApp', '$PexiloTabs'],
    pexilo_web_tab_start: function() {
        if (!navigator.locks || typeof BroadcastChannel === 'undefined') {
            // No way to tell the tabs apart: this one holds the folder, as before.
            setTimeout(function() {
                Module['_pexilo_web_tab_first'](1);
            }, 0);
            return;
        }
        var answered = false;
        var answer = function(held) {
            if (!answered) {
                answered = true;
                Module['_pexilo_web_tab_first'](held);
            }
        };
        // A browser that refuses the lock (site data blocked) keeps no storage either: this
        // tab plays alone, as before.
        var refused = function(e) {
            console.warn(
                PexiloApp.tell('no lock for the data folder (' + e + '): this tab holds it'));
            answer(1);
        };
        try {
            PexiloTabs.channel = new BroadcastChannel(PexiloApp.tabLock);
            PexiloTabs.channel.onmessage = function(event) {
                if (event.data === 'ask' && PexiloTabs.release) {
                    Module['_pexilo_web_tab_asked']();
                }
            };
            navigator.locks
                .request(PexiloApp.tabLock, {ifAvailable: true},
                         function(lock) {
                             if (!lock) {
                                 answer(0);
                                 PexiloTabs.wait();
                                 return;
                             }
                             answer(1);
                             return PexiloTabs.hold();
                         })
                .catch(refused);
        } catch (e) {
            refused(e);
        }
    },

    pexilo_web_tab_ask__deps: ['$PexiloTabs'],
    pexilo_web_tab_ask: function() {
        if (PexiloTabs.channel) {
            PexiloTabs.channel.postMessage('ask');
        }
    },

    // Lets the lock go and waits in line for it again.
    pexilo_web_tab_release__deps: ['$PexiloTabs'],
    pexilo_web_tab_release: function() {
        var release = PexiloTabs.release;
        PexiloTabs.release = null;
        if (release) {
            release();
            PexiloTabs.wait();
        }
    },

    // Whether the browser keeps the storage until the player clears it; with ask, asks for
    // that first when it does not. Answers 1 (kept), 0 (may be cleared) or -1 (cannot tell).
    pexilo_web_storage_persist__deps: ['$PexiloApp'],
    pexilo_web_storage_persist: function(ask) {
        var answer = function(kept) {
            Module['_pexilo_web_storage_persisted'](kept);
        };
        var storage = navigator.storage;
        if (!storage || !storage.persisted) {
            return answer(-1);
        }
        storage.persisted()
            .then(function(kept) {
                if (kept || !ask || !storage.persist) {
                    return kept;
                }
                return storage.persist();
            })
            .then(function(kept) {
                answer(kept ? 1 : 0);
            })
            .catch(function(e) {
                console.error(PexiloApp.tell(
                    'the browser does not tell whether it keeps the storage: ' + e));
                answer(-1);
            });
    },

    // Fetches the asset at path (relative to the page: the build puts the files it was shipped
    // without beside it under their paths in the assets folder) and writes it at target. The
    // service worker keeps what it serves; a page it does not control yet (the first moments
    // of a first visit) fetches past it, and hands it the file afterwards.
    pexilo_web_fetch_asset__deps: ['$FS', '$PexiloApp'],
    pexilo_web_fetch_asset: function(id, path, target) {
        var name = UTF8ToString(path);
        var file = UTF8ToString(target);
        var workers = navigator.serviceWorker;
        var pastWorker = !workers || !workers.controller;
        fetch(name)
            .then(function(response) {
                if (!response.ok) {
                    throw new Error('HTTP ' + response.status);
                }
                return response.arrayBuffer();
            })
            .then(function(buffer) {
                FS.mkdirTree(file.substring(0, file.lastIndexOf('/')));
                FS.writeFile(file, new Uint8Array(buffer));
                if (pastWorker && workers) {
                    workers.ready.then(function(registration) {
                        if (registration.active) {
                            registration.active.postMessage({keep: name, bytes: buffer});
                        }
                    });
                }
                Module['_pexilo_web_asset_fetched'](id, 1);
            })
            .catch(function(e) {
                console.warn(PexiloApp.tell('fetching ' + name + ' failed: ' + e));
                Module['_pexilo_web_asset_fetched'](id, 0);
            });
    }
});
