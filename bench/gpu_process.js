// The CPU time of the browser the benchmark launched, read from /proc: its GPU process (the one
// that draws every WebGL command and composites the page), and the browser with all its children.
// The browser is found among this node process's own descendants, so that another Chromium on
// the machine (a test, a helper's) is never taken for ours.
'use strict';
const fs = require('fs');
const {execFileSync} = require('child_process');

const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], {encoding: 'utf8'}).trim());

// /proc/<pid>/stat: the command name is in parentheses and may hold spaces, so the fields are
// counted from its closing one. utime and stime count every thread of the process, in clock ticks.
function readStat(pid) {
  let text;
  try {
    text = fs.readFileSync('/proc/' + pid + '/stat', 'utf8');
  } catch (error) {
    return null;  // the process has ended
  }
  const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
  // fields[0] is the state (field 3 of the file), so field n of the file is fields[n - 3].
  return {ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]), startTime: Number(fields[19])};
}

function commandLine(pid) {
  try {
    return fs.readFileSync('/proc/' + pid + '/cmdline', 'utf8').split('\0').filter((a) => a);
  } catch (error) {
    return [];
  }
}

// Every process below root (not root itself), by pid.
function descendants(root) {
  const children = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const stat = readStat(name);
    if (!stat) continue;
    if (!children.has(stat.ppid)) children.set(stat.ppid, []);
    children.get(stat.ppid).push(Number(name));
  }
  const found = [];
  const queue = [root];
  while (queue.length) {
    for (const child of children.get(queue.shift()) || []) {
      found.push(child);
      queue.push(child);
    }
  }
  return found;
}

// Processes forked from Chromium's zygote rewrite their command line as one string, its
// arguments separated by spaces.
function typeOf(args) {
  const match = /(?:^| )--type=(\S+)/.exec(args.join(' '));
  return match ? match[1] : '';
}

// The browser process Playwright launched from this node process (it talks to it over a pipe,
// --remote-debugging-pipe) and its GPU process, a child of it with --type=gpu-process. Exactly
// one of each, or the figures would not be this browser's.
function findBrowser(owner = process.pid) {
  const browsers = descendants(owner).filter(function (pid) {
    const args = commandLine(pid);
    return typeOf(args) === '' && args.includes('--remote-debugging-pipe');
  });
  if (browsers.length !== 1) throw new Error('expected one browser launched by this process, found ' + browsers.length);
  const browser = browsers[0];
  const gpus = descendants(browser).filter((pid) => typeOf(commandLine(pid)) === 'gpu-process');
  if (gpus.length !== 1) throw new Error('expected one GPU process under browser ' + browser + ', found ' + gpus.length);
  return {browser, gpu: gpus[0]};
}

// The CPU seconds of each thread of a process so far, by thread id, with the thread's name
// (/proc/<pid>/task/<tid>/comm: the GPU process's main thread is named after the program,
// SwiftShader's rasterising threads Thread<00>, Thread<01>, ..., the display compositor's
// VizCompositorTh).
function threadSeconds(pid) {
  const threads = {};
  let tids = [];
  try {
    tids = fs.readdirSync('/proc/' + pid + '/task');
  } catch (error) {
    return threads;  // the process has ended
  }
  for (const tid of tids) {
    try {
      const name = fs.readFileSync('/proc/' + pid + '/task/' + tid + '/comm', 'utf8').trim();
      const text = fs.readFileSync('/proc/' + pid + '/task/' + tid + '/stat', 'utf8');
      const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
      threads[tid] = {name, seconds: (Number(fields[11]) + Number(fields[12])) / ticksPerSecond};
    } catch (error) {
      // the thread has ended
    }
  }
  return threads;
}

// CPU seconds so far: of the GPU process and each of its threads, and of the browser with every
// process below it (each process by pid and start time, so that a pid used again is not taken for
// the same process).
function sample(found) {
  const gpu = readStat(found.gpu);
  const processes = {};
  for (const pid of [found.browser, ...descendants(found.browser)]) {
    const stat = readStat(pid);
    if (stat) processes[pid + '@' + stat.startTime] = stat.ticks / ticksPerSecond;
  }
  return {at: Date.now(), gpuSeconds: gpu ? gpu.ticks / ticksPerSecond : NaN, gpuStart: gpu && gpu.startTime, processes,
          gpuThreads: threadSeconds(found.gpu)};
}

// The CPU spent between two samples: the GPU process's (NaN if it was replaced meanwhile), by
// its threads' names (a thread that began in between counts whole), and the whole browser's (a
// process that ended in between loses what it spent after the first sample; one that began counts
// whole).
function spent(before, after) {
  let browserSeconds = 0;
  for (const [key, seconds] of Object.entries(after.processes)) browserSeconds += seconds - (before.processes[key] || 0);
  const sameGpu = before.gpuStart === after.gpuStart;
  const gpuThreadSeconds = {};
  for (const [tid, {name, seconds}] of Object.entries(sameGpu ? after.gpuThreads : {})) {
    const earlier = before.gpuThreads[tid];
    const used = seconds - (earlier && earlier.name === name ? earlier.seconds : 0);
    gpuThreadSeconds[name] = (gpuThreadSeconds[name] || 0) + used;
  }
  return {gpuSeconds: sameGpu ? after.gpuSeconds - before.gpuSeconds : NaN, gpuThreadSeconds, browserSeconds};
}

// The whole machine's CPU from /proc/stat: busy and all ticks, summed over its cores.
function machineTicks() {
  const fields = fs.readFileSync('/proc/stat', 'utf8').split('\n')[0].trim().split(/\s+/).slice(1).map(Number);
  const total = fields.slice(0, 8).reduce((a, b) => a + b, 0);  // guest time is already in user time
  const idle = fields[3] + fields[4];  // idle, iowait
  return {busy: total - idle, total};
}

// The share of the machine's cores busy between two readings of machineTicks (0 to 1).
function machineBusy(before, after) {
  return (after.busy - before.busy) / Math.max(1, after.total - before.total);
}

// Samples the GPU process every `interval` ms until stopped; stop() gives the sampled CPU per
// stretch, [seconds since start, cores busy], to tell when the GPU process fell idle.
function watchGpu(found, interval = 250) {
  const start = readStat(found.gpu);
  const samples = [[Date.now(), start ? start.ticks : NaN]];
  const timer = setInterval(function () {
    const stat = readStat(found.gpu);
    samples.push([Date.now(), stat ? stat.ticks : NaN]);
  }, interval);
  return {
    stop: function () {
      clearInterval(timer);
      const busy = [];
      for (let i = 1; i < samples.length; ++i) {
        const seconds = (samples[i][0] - samples[i - 1][0]) / 1000;
        busy.push([(samples[i][0] - samples[0][0]) / 1000, (samples[i][1] - samples[i - 1][1]) / ticksPerSecond / seconds]);
      }
      return busy;
    }
  };
}

module.exports = {ticksPerSecond, findBrowser, sample, spent, machineTicks, machineBusy, watchGpu, readStat, commandLine, descendants};
