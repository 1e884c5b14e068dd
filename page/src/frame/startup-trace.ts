// Start-up milestones for `tessaline --trace-startup`. The host registers the "startupTrace"
// message handler only while it traces; otherwise these calls do nothing.

interface MilestoneChannel {
  postMessage(milestone: string): void;
}

type TracedWindow = Window & { webkit?: { messageHandlers?: { startupTrace?: MilestoneChannel } } };

function channel(): MilestoneChannel | undefined {
  return (window as TracedWindow).webkit?.messageHandlers?.startupTrace;
}

export function markStartup(milestone: string): void {
  channel()?.postMessage(milestone);
}

// Marks the milestone once the frame showing the current document has been painted: the animation
// frame callback runs just before the paint, the task after it just after.
export function markAfterNextFrame(milestone: string): void {
  if (channel() === undefined) {
    return;
  }
  requestAnimationFrame(() => setTimeout(() => markStartup(milestone), 0));
}
