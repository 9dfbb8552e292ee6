// The fleet page: every device of every server, live, and jobs for the ticked ones.
// It keeps the access token for this tab only and sends it with every request.
'use strict';

const texts = JSON.parse(document.getElementById('texts').textContent);
const $ = (id) => document.getElementById(id);
const text = (key, fallback) => texts[key] || fallback || key;
const commandText = (index, fallback) => (texts.Commands && texts.Commands[index]) || fallback;
const managementText = (index, fallback) => (texts.Management && texts.Management[index]) || fallback;

// The page's commands: the job command, the menu text, the value it takes.
const commands = [
  { command: 'time', label: commandText(0, 'Time'), value: null },
  { command: 'brightness', label: commandText(1, 'Brightness'), value: 'level' },
  { command: 'on', label: commandText(2, 'On'), value: null },
  { command: 'off', label: commandText(3, 'Off'), value: null },
  { command: 'frequency', label: commandText(5, 'Frequency'), value: 'mhz' },
  { command: 'heartbeat', label: managementText(2, 'Heartbeat'), value: 'seconds' },
];

// A status text as the register keeps it, in the page's language.
const statusText = (stored) => (texts.Statuses && texts.Statuses[stored]) || stored || '';
// A job's kind as the page names it.
const kindText = (kind) => {
  const command = commands.find((c) => c.command === kind);
  return command ? command.label : kind === 'screen-data' ? text('Send', kind) : kind;
};

let devices = [];
const selected = new Set();
const jobs = new Map();   // id -> last job seen

function token() { return sessionStorage.getItem('brivane-token') || ''; }

function say(message, isError) {
  $('message').textContent = message;
  $('message').className = isError ? 'error' : '';
}

async function api(method, path, body) {
  const response = await fetch(path, {
    method,
    headers: Object.assign({ 'Authorization': 'Bearer ' + token() },
                           body === undefined ? {} : { 'Content-Type': 'application/json' }),
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  if (response.status === 401) {
    sessionStorage.removeItem('brivane-token');
    showSignIn();
    throw new Error(text('Refused', 'Refused'));
  }
  const data = response.status === 204 ? null : await response.json();
  if (!response.ok)
    throw new Error(data && data.error ? data.error : String(response.status));
  return data;
}

function showSignIn() {
  $('signin').hidden = false;
  $('fleet').hidden = true;
}

function heartbeatText(value) {
  return value ? new Date(value).toLocaleString(document.documentElement.lang) : text('Never', '-');
}

function matches(device, filter) {
  if (!filter)
    return true;
  const wanted = filter.toLowerCase();
  return device.name.toLowerCase().includes(wanted) || device.sn.toLowerCase().includes(wanted);
}

function render() {
  const body = $('devices').tBodies[0];
  const filter = $('filter').value.trim();
  const rows = [];
  let online = 0;
  for (const device of devices) {
    if (device.online)
      ++online;
    if (!matches(device, filter))
      continue;
    const row = document.createElement('tr');
    row.dataset.sn = device.sn;
    row.className = device.online ? 'online' : 'offline';
    const tick = document.createElement('input');
    tick.type = 'checkbox';
    tick.className = 'pick';
    tick.checked = selected.has(device.sn);
    tick.addEventListener('change', () => {
      if (tick.checked) selected.add(device.sn); else selected.delete(device.sn);
    });
    const cells = [tick, device.name, device.sn, device.online ? text('Online') : text('Offline'),
                   device.server || '', statusText(device.status), heartbeatText(device.lastHeartbeat),
                   device.contentIdentity || ''];
    const classes = ['pick', 'name', 'sn', 'state', 'server', 'status', 'heartbeat', 'identity'];
    cells.forEach((cell, i) => {
      const td = document.createElement('td');
      td.className = classes[i];
      if (typeof cell === 'string') td.textContent = cell; else td.appendChild(cell);
      row.appendChild(td);
    });
    rows.push(row);
  }
  body.replaceChildren(...rows);
  $('count').textContent = `${text('DeviceQuantity')}: ${devices.length}/${online}/${devices.length - online}`;
}

async function refresh() {
  try {
    devices = await api('GET', '/api/devices');
    const known = new Set(devices.map((d) => d.sn));
    for (const sn of [...selected]) if (!known.has(sn)) selected.delete(sn);
    render();
  } catch (error) {
    say(error.message, true);
  }
}

function renderJobs() {
  const rows = [...jobs.values()].sort((a, b) => b.id - a.id).slice(0, 50).map((job) => {
    const row = document.createElement('tr');
    row.dataset.job = job.id;
    const state = { pending: 'Pending', running: 'Running', retry: 'Retry', done: 'Done', failed: 'Failed' }[job.state];
    for (const [cls, value] of [['id', String(job.id)], ['device', job.device], ['kind', kindText(job.kind)],
                                ['state', text(state, job.state)], ['outcome', statusText(job.outcome)]]) {
      const td = document.createElement('td');
      td.className = cls;
      td.textContent = value;
      row.appendChild(td);
    }
    return row;
  });
  $('jobs').tBodies[0].replaceChildren(...rows);
}

async function followJobs() {
  for (const [id, job] of jobs) {
    if (job.state === 'done' || job.state === 'failed')
      continue;
    try {
      jobs.set(id, await api('GET', '/api/jobs/' + id));
    } catch (error) {
      say(error.message, true);
    }
  }
  renderJobs();
}

async function addJobs(order) {
  if (selected.size === 0) {
    say(text('FirstlyPleaseCheckTheItemYouWantToSend'), true);
    return;
  }
  order.devices = [...selected];
  try {
    const answer = await api('POST', '/api/jobs', order);
    for (const [i, id] of answer.jobs.entries())
      jobs.set(id, { id, device: order.devices[i], kind: order.command || 'screen-data', state: 'pending', outcome: '' });
    say(`${text('Jobs')}: ${answer.jobs.join(', ')}`, false);
    renderJobs();
  } catch (error) {
    say(error.message, true);
  }
}

function readBase64(file) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result.slice(reader.result.indexOf(',') + 1));
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });
}

async function sendProject() {
  const file = $('project').files[0];
  if (!file) {
    say(text('Project'), true);
    return;
  }
  const order = { project: await readBase64(file) };
  if ($('screen').value.trim())
    order.screen = $('screen').value.trim();
  await addJobs(order);
}

async function sendCommand() {
  const chosen = commands[$('command').selectedIndex];
  const order = { command: chosen.command, parameters: {} };
  if (chosen.value) {
    const value = Number($('value').value);
    if (chosen.command === 'heartbeat' && !(Number.isInteger(value) && value >= 10 && value <= 254)) {
      say(text('HeartBeatNumError'), true);
      return;
    }
    order.parameters[chosen.value] = value;
  }
  await addJobs(order);
}

function start() {
  document.title = text('Title', 'Brivane');
  $('title').textContent = text('Title', 'Brivane');
  $('tokenLabel').textContent = text('Token');
  $('signinButton').textContent = text('SignIn');
  $('filter').placeholder = text('Filter');
  $('refresh').textContent = text('Refresh');
  $('selectAll').title = text('SelectAll');
  $('hName').textContent = text('DeviceName');
  $('hState').textContent = text('Status');
  $('hServer').textContent = text('Server');
  $('hStatus').textContent = text('SendingStatus');
  $('hHeartbeat').textContent = text('LastHeartbeat');
  $('hIdentity').textContent = text('Identity');
  $('projectLabel').textContent = text('Project');
  $('screenLabel').textContent = text('Screen');
  $('sendProject').textContent = text('Send');
  $('valueLabel').textContent = text('Value');
  $('sendCommand').textContent = text('Send');
  $('jobsTitle').textContent = text('Jobs');
  for (const command of commands) {
    const option = document.createElement('option');
    option.value = command.command;
    option.textContent = command.label;
    $('command').appendChild(option);
  }

  $('signin').addEventListener('submit', (event) => {
    event.preventDefault();
    sessionStorage.setItem('brivane-token', $('token').value);
    $('token').value = '';
    $('signin').hidden = true;
    $('fleet').hidden = false;
    refresh();
  });
  $('filter').addEventListener('input', render);
  $('refresh').addEventListener('click', refresh);
  $('selectAll').addEventListener('change', () => {
    for (const row of $('devices').tBodies[0].rows) {
      const sn = row.dataset.sn;
      if ($('selectAll').checked) selected.add(sn); else selected.delete(sn);
    }
    render();
  });
  $('sendProject').addEventListener('click', sendProject);
  $('sendCommand').addEventListener('click', sendCommand);

  if (token()) {
    $('fleet').hidden = false;
    refresh();
  } else {
    showSignIn();
  }
  setInterval(() => { if (token()) { refresh(); followJobs(); } }, 2000);
}

start();
