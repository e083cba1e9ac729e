// A scripted stand-in for the desktop shell's bridge, injected before the page's own script.
// It keeps stores, a small file tree and the workspace in memory, records every call, and
// answers like the back end does. `window.__stubAnswers` (stub-answers.json, whose shapes a
// desktop test holds to the real program's answers) gives its own answers and refusals;
// `window.__stubConfig` (set by an earlier init script) seeds it with a test's records, and
// `answers[cmd]` queues scripted answers ({value} | {error}, optional delay, or hold: true to
// wait until the test calls __stub.release(cmd)).
(() => {
  const config = window.__stubConfig || {};
  const { answers: SAMPLE, errors: SAMPLE_ERROR } = window.__stubAnswers;
  const calls = [];
  const logs = [];
  const answers = config.answers || {};
  const stores = {
    ".setting.dat": { ...(config.stores || {})[".setting.dat"] },
    ".account.dat": { ...(config.stores || {})[".account.dat"] },
  };
  const storeOfRid = new Map();
  let nextRid = 1;
  const files = new Map(Object.entries(config.files || {}));
  const folders = new Set(config.folders || []);
  const repositories = [...(config.repositories || [])];
  const callbacks = new Map();
  let nextCallback = 1;
  let nextEventId = 1;
  const listeners = [];

  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  const held = new Map();
  const holdUntilReleased = (cmd) =>
    new Promise((done) => held.set(cmd, [...(held.get(cmd) || []), done]));

  function isFolder(path) {
    const prefix = path.endsWith("/") ? path : path + "/";
    if (folders.has(path) || folders.has(prefix.slice(0, -1))) return true;
    for (const key of [...files.keys(), ...folders]) if (key.startsWith(prefix)) return true;
    return false;
  }

  function listFolder(folderPath) {
    if (!isFolder(folderPath)) throw NO_SUCH_FOLDER;
    const names = new Map();
    for (const key of [...files.keys(), ...folders]) {
      if (!key.startsWith(folderPath) || key === folderPath) continue;
      const rest = key.slice(folderPath.length);
      const slash = rest.indexOf("/");
      const name = slash < 0 ? rest : rest.slice(0, slash);
      if (name === "" || names.has(name)) continue;
      names.set(name, isFolder(folderPath + name) ? "directory" : "file");
    }
    return JSON.stringify([...names].map(([name, kind]) => ({ name, kind, path: folderPath + name })));
  }

  const MISSING = (cmd, key) => `invalid args \`${key}\` for command \`${cmd}\`: command ${cmd} missing required key ${key}`;
  function need(cmd, args, ...keys) {
    for (const key of keys) if (!(key in args)) throw MISSING(cmd, key);
  }

  const setting = { ...SAMPLE.get_setting, ...config.setting };
  const accounts = config.accounts || [];
  const google = config.google || {};
  const UNAUTHORIZED = SAMPLE_ERROR.me;
  const NO_SUCH_FOLDER = SAMPLE_ERROR.open_folder;

  const handlers = {
    "plugin:log|log": (args) => {
      logs.push(args);
      return null;
    },
    "plugin:store|load": (args) => {
      const rid = nextRid++;
      storeOfRid.set(rid, args.path);
      return rid;
    },
    "plugin:store|get": ({ rid, key }) => {
      const store = stores[storeOfRid.get(rid)];
      return key in store ? [store[key], true] : [null, false];
    },
    "plugin:store|set": ({ rid, key, value }) => {
      stores[storeOfRid.get(rid)][key] = value;
      return null;
    },
    "plugin:app|version": () => SAMPLE["plugin:app|version"],
    "plugin:opener|open_url": () => null,
    "plugin:clipboard-manager|write_text": () => null,
    "plugin:event|listen": ({ event, handler }) => {
      const eventId = nextEventId++;
      listeners.push({ event, handler, eventId });
      return eventId;
    },
    "plugin:event|unlisten": ({ eventId }) => {
      const index = listeners.findIndex((listener) => listener.eventId === eventId);
      if (index >= 0) listeners.splice(index, 1);
      return null;
    },
    me: (args) => {
      need("me", args, "env", "accessToken");
      if (args.accessToken === config.validToken) return config.user;
      throw UNAUTHORIZED;
    },
    get_project_from_repo: (args) => {
      need("get_project_from_repo", args, "env", "accessToken", "repository");
      throw SAMPLE_ERROR.get_project_from_repo;
    },
    get_list_repositories: () => repositories,
    is_deployable: (args) => {
      need("is_deployable", args, "repo");
      return Boolean((config.deployable || {})[args.repo.name]);
    },
    get_deployments: (args) => {
      need("get_deployments", args, "env", "accessToken", "projectId");
      return (config.deployments || {})[args.projectId] || [];
    },
    get_setting: () => ({ ...setting }),
    is_debug: () => Boolean(config.debug ?? SAMPLE.is_debug),
    generate_ssh_key: (args) => {
      need("generate_ssh_key", args, "id");
      setting.ssh_key = config.publicKey || SAMPLE.generate_ssh_key.public_key_content;
      return { ...SAMPLE.generate_ssh_key, public_key_content: setting.ssh_key };
    },
    login: (args) => {
      need("login", args, "env", "username", "password");
      const account = accounts.find((a) => a.email === args.username && a.password === args.password);
      if (!account) throw UNAUTHORIZED;
      stores[".account.dat"].access_token = account.token;
      return { ...SAMPLE.login, Ready: { ...SAMPLE.login.Ready, access_token: account.token } };
    },
    logout: (args) => {
      need("logout", args, "env", "accessToken");
      delete stores[".account.dat"].access_token;
      return SAMPLE.logout;
    },
    remove_account: (args) => (need("remove_account", args, "env", "accessToken"), SAMPLE.remove_account),
    signup: (args) => {
      need("signup", args, "env", "username", "password");
      return { ...SAMPLE.signup, data: { ...SAMPLE.signup.data, email: args.username } };
    },
    resend_email_verification: (args) => (need("resend_email_verification", args, "env", "email"), SAMPLE.resend_email_verification),
    resend_reset_password_instruction: (args) => (
      need("resend_reset_password_instruction", args, "env", "email"), SAMPLE.resend_reset_password_instruction
    ),
    reset_password: (args) => {
      need("reset_password", args, "env", "token", "password");
      return SAMPLE.reset_password;
    },
    get_token: (args) => {
      need("get_token", args, "oauthRedirect");
      return google.token || SAMPLE.get_token;
    },
    get_profile: (args) => {
      need("get_profile", args, "accessToken");
      return { ...SAMPLE.get_profile, email: google.email || SAMPLE.get_profile.email };
    },
    check_email_oauth: (args) => {
      need("check_email_oauth", args, "env", "email");
      return "status" in google ? google.status : SAMPLE.check_email_oauth;
    },
    git_clone: (args) => (need("git_clone", args, "repoUrl"), null),
    init_project: (args) => {
      need("init_project", args, "runner");
      if (typeof args.runner !== "number") throw "invalid args `runner` for command `init_project`: invalid type";
      if (config.createdRepository) repositories.push({ ...config.createdRepository, runner: args.runner });
      return null;
    },
    get_list_projects: (args) => (need("get_list_projects", args, "env", "accessToken"), config.projects || []),
    clone_project: (args) => (need("clone_project", args, "project"), null),
    open_folder: (args) => (need("open_folder", args, "folderPath"), listFolder(args.folderPath)),
    get_file_content: (args) => {
      need("get_file_content", args, "filePath");
      // The program answers a file it cannot read, missing or not text, alike.
      const content = files.get(args.filePath);
      if (content === undefined || content === null) throw SAMPLE_ERROR.get_file_content;
      return content;
    },
    write_file: (args) => {
      need("write_file", args, "filePath", "content");
      if (isFolder(args.filePath)) return "ERROR";
      files.set(args.filePath, args.content);
      return SAMPLE.write_file;
    },
  };

  async function invoke(cmd, args = {}) {
    calls.push({ cmd, args: JSON.parse(JSON.stringify(args)) });
    const scripted = (answers[cmd] || []).shift();
    if (scripted && scripted.delay) await sleep(scripted.delay);
    if (scripted && scripted.hold) await holdUntilReleased(cmd);
    if (scripted && "error" in scripted) throw scripted.error;
    if (scripted && "value" in scripted) return scripted.value;
    const handler = handlers[cmd];
    if (!handler) throw `Command ${cmd} not found`;
    return handler(args);
  }

  window.__varnu = Object.freeze({
    invoke,
    transformCallback(fn, once = false) {
      const id = nextCallback++;
      callbacks.set(id, { fn, once });
      return id;
    },
    unregisterCallback(id) {
      callbacks.delete(id);
    },
    __dispatch(id, payload) {
      const callback = callbacks.get(id);
      if (!callback) return;
      if (callback.once) callbacks.delete(id);
      callback.fn(payload);
    },
    convertFileSrc: (path) => "asset://localhost/" + encodeURIComponent(path),
    os: Object.freeze({ eol: "\n", type: "linux", platform: "linux", family: "unix", version: "6", arch: "x86_64", exe_extension: "" }),
  });

  window.__stub = {
    calls,
    logs,
    stores,
    files,
    answers,
    release(cmd) {
      const waiting = held.get(cmd) || [];
      held.delete(cmd);
      for (const done of waiting) done();
      return waiting.length;
    },
    script(cmd, ...entries) {
      (answers[cmd] = answers[cmd] || []).push(...entries);
    },
    emit(event, payload) {
      for (const listener of listeners.filter((l) => l.event === event)) {
        window.__varnu.__dispatch(listener.handler, { event, id: listener.eventId, payload });
      }
    },
  };
})();
